// An icon that is looked up when it is first drawn or asked about, not when it is made.
#include "app/deferred_icon.h"

#include <QIconEngine>
#include <QPainter>

#include <memory>
#include <utility>

namespace {

// Shared by an icon and its copies, so that the lookup runs once for all of them.
class IconLookup {
public:
    explicit IconLookup(std::function<QIcon()> lookup) : lookup_(std::move(lookup)) {}

    const QIcon& Icon()
    {
        if (lookup_) {
            icon_ = lookup_();
            lookup_ = nullptr;
        }
        return icon_;
    }

private:
    std::function<QIcon()> lookup_;
    QIcon icon_;
};

// Every question goes to the looked-up icon through the same public call that
// Qt would have made on it directly.
class DeferredIconEngine final : public QIconEngine {
public:
    explicit DeferredIconEngine(std::shared_ptr<IconLookup> lookup) : lookup_(std::move(lookup)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The rectangle is already fitted and aligned; centring it again changes nothing.
        lookup_->Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return lookup_->Icon().actualSize(size, mode, state);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // Qt asks an engine for a plain pixmap only at a device pixel ratio of 1.
        return lookup_->Icon().pixmap(size, 1.0, mode, state);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // Qt passes the size in device pixels; the public call takes it in logical ones.
        if (scale <= 1.0)
            return pixmap(size, mode, state);
        return lookup_->Icon().pixmap(size / scale, scale, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return lookup_->Icon().availableSizes(mode, state);
    }

    QString iconName() override { return lookup_->Icon().name(); }
    bool isNull() override { return lookup_->Icon().isNull(); }
    QString key() const override { return QStringLiteral("QuillboxDeferredIcon"); }
    QIconEngine* clone() const override { return new DeferredIconEngine(lookup_); }

private:
    std::shared_ptr<IconLookup> lookup_;
};

} // namespace

QIcon DeferredIcon(std::function<QIcon()> lookup)
{
    return QIcon(new DeferredIconEngine(std::make_shared<IconLookup>(std::move(lookup))));
}
