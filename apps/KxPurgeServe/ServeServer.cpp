// The browser dialog's server: one page and the JSON API on the loopback address, every request
// checked for the token and the loopback names, every host call handed to the host's thread.
#include <httplib.h>

#include <atomic>
#include <thread>

#include "KxPurgeServe.h"
#include "ServeAssets.h"
#include "ServeMainThread.h"
#include "ServeRoutes.h"
#include "ServeSecurity.h"
#include "ServeTexts.h"
#include "ed/KxEdOutput.h"
#include "rx/KxRxDynamicLinker.h"

namespace {
// 1 << 20 is 1,048,576 bytes; a longer body gets status 413, which the error handler puts into
// words.
constexpr size_t kMaxBody = 1 << 20;  // a request names items, not drawings
constexpr const char* kTokenHeader = "X-KxPurge-Token";

using Route = nlohmann::json (*)(KxServeSession&, const KxServeRequest&);
// One row of the API. serveRoutes turns each row of kRoutes into a handler, so a new route that
// answers in JSON needs only a row there. A method other than "GET" is registered as POST.
struct RouteEntry {
    const char* method;
    const char* path;
    Route route;
};
constexpr RouteEntry kRoutes[] = {
    {"GET", "/api/state", &kxServeState},
    {"GET", "/api/items", &kxServeItems},
    {"GET", "/api/why", &kxServeWhy},
    {"GET", "/api/dependents", &kxServeDependents},
    {"GET", "/api/dump", &kxServeDump},
    {"POST", "/api/preview", &kxServePreview},
    {"POST", "/api/purge", &kxServePurge},
    {"POST", "/api/hardpurge", &kxServeHardPurge},
    {"POST", "/api/navigate", &kxServeNavigate},
    {"POST", "/api/select", &kxServeSelect},
    {"POST", "/api/overkill", &kxServeOverkill},
    {"POST", "/api/undo", &kxServeUndo},
    {"POST", "/api/save", &kxServeSave},
    {"POST", "/api/saveas", &kxServeSaveAs},
    {"POST", "/api/view", &kxServeViewMove},
};

// Invalid UTF-8 in the message is replaced instead of making dump throw: answer calls this from
// its catch blocks, where a second exception would escape.
void refuse(httplib::Response& res, int status, const std::string& message) {
    res.status = status;
    res.set_content(
        nlohmann::json({{"error", message}}).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
        "application/json");
}

// The nosniff header makes browsers hold to this type, so a script sent as HTML would not run. An
// asset with another ending needs a case of its own here, or it goes out as HTML.
const char* contentTypeOf(const std::string& name) {
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".js") == 0)
        return "text/javascript; charset=utf-8";
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".css") == 0) return "text/css; charset=utf-8";
    return "text/html; charset=utf-8";
}

// The token is left out so that no route sees it as a field. When a query names a field twice,
// emplace keeps the first value. An empty body leaves r.body as the empty object it starts as.
KxServeRequest requestOf(const httplib::Request& req) {
    KxServeRequest r;
    for (const auto& [key, value] : req.params)
        if (key != "token") r.query.emplace(key, value);
    if (req.method == "POST" && !req.body.empty()) {
        // With exceptions turned off, parse marks bad text as discarded, so broken JSON and valid
        // JSON such as [1] end in the same 400.
        r.body = nlohmann::json::parse(req.body, nullptr, false);
        if (r.body.is_discarded() || !r.body.is_object())
            throw KxServeError{400, kxServeText(kServeBodyNotObject)};
    }
    return r;
}

// Joins the HTTP library's threads to the host's. run() registers the guard, the pages and the
// routes before the port is bound, so no request meets a half-built server. Handlers run on the
// library's threads and touch the session only inside m_main.call, which is why the session has no
// lock; a new handler must do the same.
class Server {
  public:
    Server(const KxPurgeServeConfig& config) : m_config(config), m_session(config) {}

    int run() {
        guardEveryRequest();
        servePages();
        serveRoutes();
        return listenUntilStopped();
    }

  private:
    // The token and the loopback names checked before any route, every refusal answered in JSON,
    // and the headers of every answer.
    void guardEveryRequest() {
        // A browser keeps up to six connections open; the threads only wait for the host's thread.
        m_server.new_task_queue = [] { return new httplib::ThreadPool(8); };
        m_server.set_payload_max_length(kMaxBody);
        // The library's default lets another program bind the same port beside this one
        // (SO_REUSEPORT) and take some of its requests: only a lingering old socket is let be.
        m_server.set_socket_options([](socket_t sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        });
        // m_port is still 0 when this is registered. The lambda reads it through this at each
        // request, by which time the port is bound.
        m_server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            return checked(req, res) ? httplib::Server::HandlerResponse::Unhandled
                                     : httplib::Server::HandlerResponse::Handled;
        });
        // What the library itself refuses (no such route, a body too large, a broken request line)
        // is answered in JSON too, like every refusal of the API.
        m_server.set_error_handler(
            httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
                // The library calls this for statuses of 400 and above, so refusals made by refuse
                // come through here too; they already have a body and keep their own message.
                if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
                refuse(res, res.status,
                       res.status == 404   ? kxServeText(kServeNoRoute)
                       : res.status == 413 ? kxServeText(kServeTooLarge)
                                           : kxServeText(kServeRefused));
                return httplib::Server::HandlerResponse::Handled;
            }));
        m_server.set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
            // The page's text holds the token and the API's answers change with the drawing, so
            // neither may be kept in a cache.
            res.set_header("Cache-Control", "no-store");
            res.set_header("X-Content-Type-Options", "nosniff");
            // The address opened first has the token in its query, which a Referer header could
            // otherwise pass on.
            res.set_header("Referrer-Policy", "no-referrer");
            // Scripts and styles load only from this server's own files, so inline ones in the
            // page would not run. Pictures may also come from blob: addresses that the page makes
            // itself.
            res.set_header(
                "Content-Security-Policy",
                "default-src 'self'; img-src 'self' blob:; frame-ancestors 'none'; base-uri 'none'; "
                "form-action 'none'");
        });
    }

    // The page's own files, with the token filled in.
    void servePages() {
        // index.html is served at "/", any other asset at "/" plus its name. The handlers keep a
        // reference to the asset, so the assets must outlive the server.
        for (const KxServeAsset& asset : kxServeAssets()) {
            const std::string path =
                std::string("/") + (asset.name == std::string("index.html") ? "" : asset.name);
            m_server.Get(path, [this, &asset](const httplib::Request&, httplib::Response& res) {
                // A fresh copy for each request, since the asset itself must keep its
                // placeholders. The 9 below is the length of the placeholder, and the loop goes on
                // until none is left.
                std::string text = asset.text;
                // The page carries the token to its own requests.
                for (size_t at; (at = text.find("{{TOKEN}}")) != std::string::npos;)
                    text.replace(at, 9, m_config.token);
                res.set_content(text, contentTypeOf(asset.name));
            });
        }
    }

    // The API: each route runs on the host's thread.
    void serveRoutes() {
        for (const RouteEntry& entry : kRoutes) {
            // The route pointer is copied into the handler, which lives on after this loop.
            auto handler = [this, route = entry.route](const httplib::Request& req, httplib::Response& res) {
                answer(
                    res,
                    [&] {
                        // The request is read before the call, so a malformed body is refused
                        // without waiting for the host's thread. The dump happens inside the call,
                        // so only finished text comes back.
                        KxServeRequest r = requestOf(req);
                        return m_main.call([&] {
                            return route(m_session, r)
                                .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
                        });
                    },
                    "application/json");
            };
            if (std::string(entry.method) == "GET")
                m_server.Get(entry.path, handler);
            else
                m_server.Post(entry.path, handler);
        }
        // Apart from the table because it returns the picture's bytes, not JSON. A failure still
        // goes through answer and is sent as a JSON refusal.
        m_server.Get("/api/view.png", [this](const httplib::Request& req, httplib::Response& res) {
            answer(
                res,
                [&] {
                    KxServeRequest r = requestOf(req);
                    return m_main.call([&] { return kxServeViewPicture(m_session, r); });
                },
                "image/png");
        });
    }

    int listenUntilStopped() {
        // Port 0 asks the system for a free port. A failed bind gives -1 on either path, so one
        // test covers both.
        m_port = m_config.port ? (m_server.bind_to_port(m_config.host, m_config.port) ? m_config.port : -1)
                               : m_server.bind_to_any_port(m_config.host);
        if (m_port <= 0) {
            const std::string address =
                std::string(m_config.host) + (m_config.port ? ":" + std::to_string(m_config.port) : "");
            kxedPrintError(L"kxcad: " + KxString::fromUtf8(kxServeText(kServeCannotListen, address)));
            return 1;
        }
        // Started only after m_port is set, because checked compares the Host header with it. The
        // listener needs its own thread, as this one stays in m_main.run to do the handlers' work.
        std::thread listener([this] { m_server.listen_after_bind(); });
        const std::string url = "http://127.0.0.1:" + std::to_string(m_port) + "/?token=" + m_config.token;
        if (m_config.listening) m_config.listening(url.c_str());
        m_main.run(*m_config.stop);
        // listen_after_bind returns only once the server is stopped, so joining first would wait
        // forever.
        m_server.stop();
        listener.join();
        return 0;
    }

    // Refuses requests without the token or from names other than the loopback's.
    bool checked(const httplib::Request& req, httplib::Response& res) {
        // A missing Host header reads as empty and is refused, while a missing Origin passes the
        // next check.
        if (!kxServeHostAllowed(req.get_header_value("Host"), m_port)) {
            refuse(res, 403, kxServeText(kServeLoopbackOnly));
            return false;
        }
        if (!kxServeOriginAllowed(req.get_header_value("Origin"), m_port)) {
            refuse(res, 403, kxServeText(kServeOtherSite));
            return false;
        }
        // The header comes first. The query serves requests that cannot set a header, such as
        // opening the printed address in a browser.
        std::string token = req.get_header_value(kTokenHeader);
        if (token.empty() && req.has_param("token")) token = req.get_param_value("token");
        if (!kxServeTokenMatches(token, m_config.token)) {
            refuse(res, 401, kxServeText(kServeBadToken));
            return false;
        }
        return true;
    }

    template <class F>
    void answer(httplib::Response& res, F work, const char* contentType) {
        // KxServeError does not derive from std::exception, so it needs its own clause to keep its
        // status; other failures become a 500.
        try {
            res.set_content(work(), contentType);
        } catch (const KxServeError& e) {
            refuse(res, e.status, e.message);
        } catch (const std::exception& e) {
            refuse(res, 500, e.what());
        } catch (...) {
            refuse(res, 500, kxServeText(kServeFailed));
        }
    }

    const KxPurgeServeConfig& m_config;
    KxServeSession m_session;
    KxServeMainThread m_main;
    httplib::Server m_server;
    // The port really bound, which differs from the configured one when that is 0.
    int m_port = 0;
};

// True until the first kxrxGetApiVersion call, and again after an unload message.
std::atomic<bool> s_firstHandshake{true};
constexpr unsigned int kApiVersion = 0x190000;
constexpr unsigned int kBuildKey = 0x4B58444C;  // "KXDL"
}  // namespace

extern "C" __attribute__((visibility("default"))) int kxPurgeServe(const KxPurgeServeConfig* config) {
    // Returns 1 for an incomplete config, as for a port that cannot be bound, and 0 after a normal
    // stop.
    if (!config || !config->stop || !config->saveDir) return 1;
    // The token is made here unless the caller brought one: only the printed address holds it.
    const std::string token = config->token && *config->token ? config->token : kxServeNewToken();
    // A copy, so the caller's struct keeps its own token pointer. The server holds a reference to
    // this copy, which points into token, so both are declared before it and destroyed after it.
    KxPurgeServeConfig withToken = *config;
    withToken.token = token.c_str();
    Server server(withToken);
    return server.run();
}

extern "C" __attribute__((visibility("default"))) int kxrxEntryPoint(int msg, void* pkt) {
    if (msg == KxRx::kInitAppMsg) {
        KxRxDynamicLinker* linker = kxrxDynamicLinker();
        // KxPurge.crx is loaded unless it already is. If that fails, the 3 is returned before this
        // module is unlocked or registered.
        if (!linker->isApplicationLoaded(L"KxPurge.crx") && !linker->loadModule(L"KxPurge.crx")) return 3;
        linker->unlockApplication(pkt);
        linker->registerAppMDIAware(pkt);
    } else if (msg == KxRx::kUnloadAppMsg) {
        s_firstHandshake = true;
    }
    return 0;
}

extern "C" __attribute__((visibility("default"))) unsigned int kxrxGetApiVersion(unsigned int hostValue) {
    // exchange reads and clears the flag in one step, so just one call gets kApiVersion. Later
    // calls get the host's value combined with the key: 1 gives 0x4B58444D.
    if (s_firstHandshake.exchange(false)) return kApiVersion;
    return hostValue ^ kBuildKey;
}
