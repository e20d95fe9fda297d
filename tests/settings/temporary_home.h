// Test helper: points HOME at a fresh temporary folder for one test, with file helpers below it.
#pragma once

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>
#include <fstream>
#include <iterator>
#include <string>

class TemporaryHome {
public:
    TemporaryHome()
        : oldHome_(qgetenv("HOME")), hadHome_(qEnvironmentVariableIsSet("HOME")),
          oldPreferences_(qgetenv("PB_TOOL_Preferences")),
          hadPreferences_(qEnvironmentVariableIsSet("PB_TOOL_Preferences"))
    {
        qputenv("HOME", dir_.path().toLocal8Bit());
        qunsetenv("PB_TOOL_Preferences");
    }
    ~TemporaryHome()
    {
        Restore("HOME", hadHome_, oldHome_);
        Restore("PB_TOOL_Preferences", hadPreferences_, oldPreferences_);
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    std::string Path(const std::string& relative) const
    {
        return dir_.path().toStdString() + "/" + relative;
    }

    static void Write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    static void Restore(const char* name, bool had, const QByteArray& value)
    {
        if (had)
            qputenv(name, value);
        else
            qunsetenv(name);
    }

    QTemporaryDir dir_;
    QByteArray oldHome_;
    bool hadHome_;
    QByteArray oldPreferences_;
    bool hadPreferences_;
};
