// Our own threads' faults where a library's code surrounds them, each of
// which ThreadSanitizer must still report with the project's suppressions
// loaded: the rules may excuse what the libraries do themselves, never what
// our code does in their callbacks or with our own memory. Each case ends
// the run with ThreadSanitizer's report; the test checks which one.
//
//   signal-handlers   two handlers of a GObject signal, emitted on two
//                     threads, take two of our mutexes in opposite orders
//                     (as the web engine's callbacks take ours)
//   main-loop-unlock  a GLib main-loop callback unlocks our mutex, which
//                     nobody locked
//   cairo-pixels      one thread writes into a cairo surface's pixels
//                     while another paints from it and lets it go,
//                     nothing ordering the two
#include <cairo.h>
#include <glib-object.h>
#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <string_view>
#include <thread>

namespace {

pthread_mutex_t first = PTHREAD_MUTEX_INITIALIZER;
pthread_mutex_t second = PTHREAD_MUTEX_INITIALIZER;

void takeBothLocks(GObject*, gboolean inverted, gpointer) {
    pthread_mutex_t* outer = inverted ? &second : &first;
    pthread_mutex_t* inner = inverted ? &first : &second;
    pthread_mutex_lock(outer);
    pthread_mutex_lock(inner);
    pthread_mutex_unlock(inner);
    pthread_mutex_unlock(outer);
}

void invertLocksInSignalHandlers() {
    const GType type = g_type_register_static_simple(G_TYPE_OBJECT, "OwnFaultsProbe", sizeof(GObjectClass), nullptr,
                                                     sizeof(GObject), nullptr, GTypeFlags(0));
    const guint signal = g_signal_new("probe", type, G_SIGNAL_RUN_LAST, 0, nullptr, nullptr,
                                      g_cclosure_marshal_VOID__BOOLEAN, G_TYPE_NONE, 1, G_TYPE_BOOLEAN);
    GObject* object = G_OBJECT(g_object_new(type, nullptr));
    g_signal_connect(object, "probe", G_CALLBACK(takeBothLocks), nullptr);
    // One after the other: the order of the locks is what is reported, no
    // thread ever waits.
    std::thread([&] { g_signal_emit(object, signal, 0, FALSE); }).join();
    std::thread([&] { g_signal_emit(object, signal, 0, TRUE); }).join();
    g_object_unref(object);
}

gboolean unlockWhatNobodyLocked(gpointer) {
    pthread_mutex_unlock(&first);
    return G_SOURCE_REMOVE;
}

void unlockInMainLoopCallback() {
    g_idle_add(unlockWhatNobodyLocked, nullptr);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

void paintFromPixelsBeingWrittenAndLetThemGo() {
    cairo_surface_t* pixels = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
    unsigned char* data = cairo_image_surface_get_data(pixels);
    // A relaxed flag orders nothing for ThreadSanitizer: the write and the
    // paint stay unordered, yet the paint never starts before the write.
    std::atomic<bool> written{false};
    std::thread writer([&] {
        data[100] = 7;
        written.store(true, std::memory_order_relaxed);
    });
    std::thread painter([&] {
        while (!written.load(std::memory_order_relaxed)) {
        }
        cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
        cairo_t* cr = cairo_create(target);
        cairo_set_source_surface(cr, pixels, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(target);
        cairo_surface_destroy(pixels);
    });
    writer.join();
    painter.join();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view fault = argc == 2 ? argv[1] : "";
    if (fault == "signal-handlers") {
        invertLocksInSignalHandlers();
    } else if (fault == "main-loop-unlock") {
        unlockInMainLoopCallback();
    } else if (fault == "cairo-pixels") {
        paintFromPixelsBeingWrittenAndLetThemGo();
    } else {
        std::fprintf(stderr, "usage: %s signal-handlers|main-loop-unlock|cairo-pixels\n", argv[0]);
        return 2;
    }
    return 0;
}
