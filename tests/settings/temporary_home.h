// Test helper: points the user's application-data folder (HOME, and APPDATA for
// Windows) at a fresh temporary folder for one test, with file helpers below it.
#pragma once

#include "platform/user_folders.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>
#include <fstream>
#include <iterator>
#include <string>

class TemporaryHome {
public:
    TemporaryHome()
        : oldHome_(qgetenv("HOME")), hadHome_(qEnvironmentVariableIsSet("HOME")), oldAppData_(qgetenv("APPDATA")),
          hadAppData_(qEnvironmentVariableIsSet("APPDATA")), oldPreferences_(qgetenv("PB_TOOL_Preferences")),
          hadPreferences_(qEnvironmentVariableIsSet("PB_TOOL_Preferences"))
    {
        qputenv("HOME", dir_.path().toLocal8Bit());
        qputenv("APPDATA", dir_.path().toLocal8Bit());
        qunsetenv("PB_TOOL_Preferences");
    }
    ~TemporaryHome()
    {
        Restore("HOME", hadHome_, oldHome_);
        Restore("APPDATA", hadAppData_, oldAppData_);
        Restore("PB_TOOL_Preferences", hadPreferences_, oldPreferences_);
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    std::string Path(const std::string& relative) const { return dir_.path().toStdString() + "/" + relative; }

    // The platform's settings folder below the temporary home, without its
    // trailing separator (".purebasic" on Linux, "PureBasic" on Windows).
    static std::string SettingsFolder()
    {
        std::string folder = platform::PureBasicSettingsFolder();
        folder.pop_back();
        return folder;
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
    QByteArray oldAppData_;
    bool hadAppData_;
    QByteArray oldPreferences_;
    bool hadPreferences_;
};
