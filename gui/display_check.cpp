/*
 * Finds out whether one of the platforms Qt would try can reach a display, and says why when none
 * can. NoDisplayReason takes the candidate names from the command line or the environment,
 * compares them with the installed plugins' keys, and then probes X11 or Wayland with a short
 * connection. The first candidate without a problem ends the search; otherwise the problems are
 * joined into one text.
 */
#include "gui/display_check.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QStringList>

#ifdef TRAJECTORIES_X11_KEYS
#include <X11/Xlib.h>
#endif

namespace {

std::string Env(const char* name)
{
    // An unset variable and an empty one look the same to the callers, which take the next choice
    // in both cases.
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The value after `option` ("-platform NAME" or "--platform NAME"), last
// one winning, as Qt reads its own options.
std::string OptionValue(int argc, char** argv, const char* option)
{
    std::string value;
    // The bound leaves room for a value, so an option standing last without one is ignored.
    for (int i = 1; i + 1 < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] == '-' && arg[1] == '-') ++arg;
        // Stepping over the value keeps it from being read as an option itself. "-platform xcb
        // --platform wayland" gives "wayland".
        if (std::strcmp(arg, option) == 0) value = argv[++i];
    }
    return value;
}

// Qt's own choice: the command line, else QT_QPA_PLATFORM, else the session
// type with X11 (Qt's default on Linux) as fall-back; alternatives separated
// by ';', options after ':'.
std::vector<std::string> PlatformsToTry(int argc, char** argv)
{
    std::string list = OptionValue(argc, argv, "-platform");
    if (list.empty()) list = Env("QT_QPA_PLATFORM");
    if (list.empty()) {
        const std::string desktops =
            QString::fromStdString(Env("XDG_CURRENT_DESKTOP") + Env("XDG_SESSION_DESKTOP")).toLower().toStdString();
        // A GNOME session on Wayland is left to xcb, and either desktop variable may name it,
        // hence the search in both joined together.
        const bool wayland = Env("XDG_SESSION_TYPE") == "wayland" && desktops.find("gnome") == std::string::npos;
        list = wayland ? "wayland;xcb" : "xcb";
    }
    std::vector<std::string> names;
    // "wayland;xcb:option" gives "wayland" and "xcb". A list of nothing but semicolons gives no
    // names, which NoDisplayReason reports separately.
    for (const QString& entry : QString::fromStdString(list).split(u';', Qt::SkipEmptyParts))
        names.push_back(entry.section(u':', 0, 0).toStdString());
    return names;
}

// The names of the installed platform plugins, where Qt looks for them.
QStringList PlatformPluginKeys(int argc, char** argv)
{
    QStringList dirs;
    // These two name the directory of the platform plugins itself, while the general plugin paths
    // below need "/platforms" added.
    for (const std::string& dir : {OptionValue(argc, argv, "-platformpluginpath"), Env("QT_QPA_PLATFORM_PLUGIN_PATH")})
        if (!dir.empty()) dirs << QString::fromStdString(dir);
    for (const QString& dir : QString::fromStdString(Env("QT_PLUGIN_PATH")).split(u':', Qt::SkipEmptyParts))
        dirs << dir + QStringLiteral("/platforms");
    dirs << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");

    QStringList keys;
    for (const QString& dir : dirs)
        for (const QString& file : QDir(dir).entryList(QDir::Files)) {
            // The metadata is read without loading the library. A file that is no plugin has none,
            // so its IID is empty and it is skipped.
            const QJsonObject meta = QPluginLoader(dir + u'/' + file).metaData();
            if (!meta.value(u"IID").toString().contains(u"QPlatformIntegrationFactoryInterface")) continue;
            for (const auto key : meta.value(u"MetaData").toObject().value(u"Keys").toArray())
                keys << key.toString().toLower();
        }
    // The same plugin may lie in several directories; sorting gives the list in the error text a
    // fixed order.
    keys.removeDuplicates();
    keys.sort();
    return keys;
}

std::optional<std::string> X11Problem(int argc, char** argv)
{
    std::string display = OptionValue(argc, argv, "-display");
    if (display.empty()) display = Env("DISPLAY");
    if (display.empty()) return "no display: DISPLAY is not set";
#ifdef TRAJECTORIES_X11_KEYS
    // Built without Xlib, the check ends at the name of the display; with it, a connection is
    // opened and closed at once.
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) return "cannot open display \"" + display + "\"";
    XCloseDisplay(connection);
#endif
    return std::nullopt;
}

std::optional<std::string> WaylandProblem()
{
    std::string socketPath = Env("WAYLAND_DISPLAY");
    if (socketPath.empty()) socketPath = "wayland-0";
    // The messages show the name as it was set, not the full path made from it below.
    const std::string shown = socketPath;
    // A relative name lies in the runtime directory: "wayland-0" with "/run/user/1000" becomes
    // "/run/user/1000/wayland-0". An absolute path needs no XDG_RUNTIME_DIR.
    if (socketPath[0] != '/') {
        const std::string runtimeDir = Env("XDG_RUNTIME_DIR");
        if (runtimeDir.empty()) return "no Wayland display: XDG_RUNTIME_DIR is not set";
        socketPath = runtimeDir + '/' + socketPath;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path that just fills sun_path is refused too, as the zeroed address must keep a final null
    // byte after the copy.
    if (socketPath.size() >= sizeof address.sun_path) return "cannot connect to the Wayland display \"" + shown + "\"";
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected = fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // The connection was only a test, so the socket is closed whether or not it succeeded.
    if (fd >= 0) close(fd);
    if (!connected) return "cannot connect to the Wayland display \"" + shown + "\"";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> NoDisplayReason(int argc, char** argv)
{
    const QStringList installed = PlatformPluginKeys(argc, argv);
    std::string reasons;
    for (const std::string& name : PlatformsToTry(argc, argv)) {
        const QString key = QString::fromStdString(name).toLower();
        // A platform that is installed but is neither xcb nor a Wayland one, such as offscreen,
        // gets no probe and counts as usable.
        std::optional<std::string> problem;
        if (!installed.contains(key))
            problem = "no platform \"" + name + "\" (installed: " + installed.join(u", ").toStdString() + ")";
        else if (key == u"xcb") problem = X11Problem(argc, argv);
        else if (key.startsWith(u"wayland")) problem = WaylandProblem();
        if (!problem) return std::nullopt;
        reasons += (reasons.empty() ? "" : "; ") + *problem;
    }
    if (reasons.empty()) reasons = "no platform named";
    return reasons;
}
