/*
 * Runs a libsoup HTTP server on a thread of its own, with its own GLib context and loop. The
 * constructor starts that thread and blocks until run has either bound a loopback port or recorded
 * a failure. serve then handles each request on that thread: it refuses a wrong Host, logs the
 * rest and passes them to answer, which uses a registered handler or a file under the folder. The
 * destructor asks the loop to quit from its own context and joins the thread.
 */
#include "support/web/local_web_server.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

namespace tallowmere::testing {

// The context and loop are created by the constructor; server is created and destroyed inside run,
// on the server's thread.
struct LocalWebServer::Impl {
    SoupServer* server = nullptr;
    LocalWebServer* owner = nullptr;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    std::thread thread;

    static void serve(SoupServer*, SoupServerMessage* message, const char* path, GHashTable* query, gpointer data);
    // On the server's thread: listens, then runs its loop until stopped.
    void run(std::promise<void>& listening);
};

namespace {

// Matches the extension case-sensitively, so ".HTML" gets application/octet-stream.
std::string contentTypeFor(const std::filesystem::path& file) {
    const auto extension = file.extension().string();
    if (extension == ".html") return "text/html; charset=utf-8";
    if (extension == ".js") return "text/javascript; charset=utf-8";
    if (extension == ".css") return "text/css; charset=utf-8";
    if (extension == ".png") return "image/png";
    if (extension == ".wav") return "audio/wav";
    if (extension == ".webm") return "video/webm";
    return "application/octet-stream";
}

std::string lowercase(std::string text) {
    // The cast to unsigned char keeps bytes above 127 out of tolower's undefined negative range.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

void LocalWebServer::Impl::serve(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                                 gpointer data) {
    // data is the Impl registered with the handler in run.
    auto& server = *static_cast<Impl*>(data)->owner;
    Request request;
    request.method = soup_server_message_get_method(message);
    request.path = path ? path : "/";
    GUri* uri = soup_server_message_get_uri(message);
    if (const char* query = g_uri_get_query(uri)) request.query = query;
    SoupMessageHeadersIter iterator;
    soup_message_headers_iter_init(&iterator, soup_server_message_get_request_headers(message));
    const char* name = nullptr;
    const char* value = nullptr;
    while (soup_message_headers_iter_next(&iterator, &name, &value)) request.headers[lowercase(name)] = value;

    const std::string expectedHost = "127.0.0.1:" + std::to_string(server.port_);
    Response response;
    if (request.headers["host"] != expectedHost) {
        std::lock_guard lock(server.mutex_);
        ++server.refused_;
        response = {403, "text/plain", "refused: not this server", {}};
    } else {
        {
            std::lock_guard lock(server.mutex_);
            // Only accepted requests are logged.
            server.requests_.push_back(request);
        }
        // Called without the lock held: answer takes mutex_ itself, and std::mutex is not
        // recursive.
        response = server.answer(request);
    }
    soup_server_message_set_status(message, static_cast<guint>(response.status), nullptr);
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    for (const auto& [header, text] : response.headers) soup_message_headers_append(headers, header.c_str(), text.c_str());
    // Set after the handler's headers, so it replaces any Cache-Control a handler gave.
    soup_message_headers_replace(headers, "Cache-Control", "no-store");
    // The body is copied because response is destroyed when serve returns.
    soup_server_message_set_response(message, response.contentType.c_str(), SOUP_MEMORY_COPY, response.body.data(),
                                     response.body.size());
}

void LocalWebServer::Impl::run(std::promise<void>& listening) {
    // Made the thread default so the server's sockets attach to this context, and only loop
    // dispatches them.
    g_main_context_push_thread_default(context);
    server = soup_server_new("server-header", "tallowmere-test", nullptr);
    soup_server_add_handler(server, nullptr, &Impl::serve, this, nullptr);
    GError* error = nullptr;
    // Loopback only, on a port the system picks.
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    // Port 0 lets the system pick a free port.
    GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
    g_object_unref(loopback);
    const bool listens = soup_server_listen(server, address, static_cast<SoupServerListenOptions>(0), &error);
    g_object_unref(address);
    if (!listens) {
        owner->failure_ = error ? error->message : "cannot listen";
        if (error) g_error_free(error);
    } else {
        GSList* uris = soup_server_get_uris(server);
        if (uris) owner->port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
        // A missing or non-positive port counts as a failure, so isRunning() is false.
        if (owner->port_ <= 0) {
            owner->port_ = 0;
            owner->failure_ = "no port";
        }
    }
    // Fulfilled after port_ and failure_ are written, so the constructor reads them once its wait
    // returns.
    listening.set_value();
    // If listening failed, the loop never runs and the thread goes straight to cleanup.
    if (listens) g_main_loop_run(loop);
    soup_server_disconnect(server);
    g_object_unref(server);
    g_main_context_pop_thread_default(context);
}

LocalWebServer::LocalWebServer(std::filesystem::path folder)
    : folder_(std::move(folder)), impl_(std::make_unique<Impl>()) {
    impl_->owner = this;
    impl_->context = g_main_context_new();
    impl_->loop = g_main_loop_new(impl_->context, FALSE);
    std::promise<void> listening;
    auto listened = listening.get_future();
    impl_->thread = std::thread([this, &listening] { impl_->run(listening); });
    listened.wait();
}

LocalWebServer::~LocalWebServer() {
    // The quit runs on the server's own context, where the loop is dispatched.
    g_main_context_invoke(
        impl_->context,
        [](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        impl_->loop);
    impl_->thread.join();
    // Released only after the join, once the thread no longer uses them.
    g_main_loop_unref(impl_->loop);
    g_main_context_unref(impl_->context);
}

std::string LocalWebServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// An exact path without the query; a second route for the same path replaces the first.
void LocalWebServer::route(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(handler);
}

int LocalWebServer::requestCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(requests_.begin(), requests_.end(),
                                          [&](const Request& request) { return request.path == path; }));
}

std::vector<LocalWebServer::Request> LocalWebServer::requests() const {
    std::lock_guard lock(mutex_);
    // Returns a copy taken under the lock.
    return requests_;
}

int LocalWebServer::refusedCount() const {
    std::lock_guard lock(mutex_);
    return refused_;
}

LocalWebServer::Response LocalWebServer::answer(const Request& request) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        // The handler is copied under the lock and then called without it, so a handler may call
        // route or requestCount.
        if (auto route = routes_.find(request.path); route != routes_.end()) handler = route->second;
    }
    if (handler) return handler(request);
    // The leading "/" is stripped, so "/" becomes empty and gives 404. A ".." part anywhere, as in
    // "/a/../b", gets 403.
    const std::filesystem::path relative = std::filesystem::path(request.path).relative_path();
    for (const auto& part : relative) {
        if (part == "..") return {403, "text/plain", "refused", {}};
    }
    const auto file = folder_ / relative;
    std::ifstream input(file, std::ios::binary);
    if (relative.empty() || !input) return {404, "text/plain", "not found", {}};
    std::ostringstream body;
    // Reads the whole file as raw bytes.
    body << input.rdbuf();
    return {200, contentTypeFor(file), body.str(), {}};
}

}  // namespace tallowmere::testing
