#include "ServiceOptions.h"

#include "ServicePages.h"

#include <charconv>
#include <cstdlib>

namespace tunola::service {

namespace {

bool ParseInt(const std::string& text, int lo, int hi, int& out) {
    int v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

} // namespace

std::string ServiceUsage() {
    return "Usage: tunola-service [options]\n"
           "Shares a music folder with Tunola players: the sharing page, music search, lyric\n"
           "upload and download, share links, play counts and the update check.\n"
           "\n"
           "  --music DIR            folder to share (scanned recursively at start, again on\n"
           "                         SIGHUP)\n"
           "  --db URL               database: a file path or sqlite:PATH (default\n"
           "                         " +
           DataDir() +
           "/service.db), or\n"
           "                         postgresql://user[:password]@host[:port]/database\n"
           "  --listen ADDR:PORT     where to listen (default 127.0.0.1:7860; other machines\n"
           "                         reach the service only when ADDR says so, e.g. 0.0.0.0)\n"
           "  --latest-version A.B   the version the update check offers (B below 10)\n"
           "  --download-url URL     where the updater gets that version\n"
           "  --rescan               scan --music into the database, then exit\n"
           "  --threads N            connections served at once (default 64)\n"
           "  --queue N              connections waiting beyond those (default 128); more get\n"
           "                         503 at once\n"
           "  --port-file FILE       write the port listened on to FILE (for --listen ADDR:0)\n"
           "  --help                 this text\n"
           "\n"
           "One line per request goes to standard error. SIGTERM or SIGINT stops the service\n"
           "after the requests in progress.\n";
}

std::string DataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/tunola-service";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/tunola-service";
}

bool ParseServiceOptions(const std::vector<std::string>& args, TServiceOptions& o,
                         std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.Help = true;
        } else if (a == "--rescan") {
            o.Rescan = true;
        } else if (a == "--music") {
            if (!value(o.MusicDir))
                return false;
        } else if (a == "--db") {
            if (!value(o.DbUrl))
                return false;
        } else if (a == "--download-url") {
            if (!value(o.DownloadUrl))
                return false;
        } else if (a == "--port-file") {
            if (!value(o.PortFile))
                return false;
        } else if (a == "--latest-version") {
            if (!value(o.LatestVersion))
                return false;
            if (!UpdateNumber(o.LatestVersion)) {
                error = "--latest-version wants A.B with whole numbers and B below 10 (the "
                        "player reads 1.10 as 110)";
                return false;
            }
        } else if (a == "--listen") {
            if (!value(v))
                return false;
            const size_t colon = v.rfind(':');
            if (colon == std::string::npos ||
                !ParseInt(v.substr(colon + 1), 0, 65535, o.ListenPort)) {
                error = "--listen wants ADDR:PORT";
                return false;
            }
            o.ListenHost = v.substr(0, colon);
            if (o.ListenHost.size() >= 2 && o.ListenHost.front() == '[' &&
                o.ListenHost.back() == ']')
                o.ListenHost = o.ListenHost.substr(1, o.ListenHost.size() - 2);
            if (o.ListenHost.empty())
                o.ListenHost = "127.0.0.1";
        } else if (a == "--threads" || a == "--queue") {
            if (!value(v))
                return false;
            if (!ParseInt(v, 1, 1024, a == "--threads" ? o.Threads : o.Queue)) {
                error = a + " wants a number from 1 to 1024";
                return false;
            }
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    if (o.Rescan && o.MusicDir.empty()) {
        error = "--rescan needs --music";
        return false;
    }
    return true;
}

} // namespace tunola::service
