// Changes the screen 30 times a second, so that a recording of it holds a new
// picture in every frame it keeps: a strip of 16 black or white squares, the
// bits of a tick count (the highest first), in a window at the screen's
// top-left corner; the count is the ticks of 1/30 s since the program
// started, taken from the clock, so a late wake-up skips counts instead of
// slowing the screen down. Each picture is drawn into a pixmap and copied to
// the window in one request, so that a grab never sees half of a count.
// bench/recording-cpu.sh reads the count back from each frame of a movie.
//
//   orvel-screen-ticker
//
// Prints "ready" once the window shows, with the wall-clock time in
// milliseconds since the epoch at which the count began: count N shows from
// that time plus N / 30 s on. Runs until it is ended.
#include <xcb/xcb.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { kBits = 16, kSquare = 48, kTicksPerSecond = 30 };

static int64_t ticker_now_ns(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
}

static void ticker_draw(xcb_connection_t* connection, xcb_pixmap_t pixmap, xcb_window_t window,
                        xcb_gcontext_t black, xcb_gcontext_t white, uint32_t count)
{
    const xcb_rectangle_t strip = { 0, 0, kBits * kSquare, kSquare };
    xcb_poly_fill_rectangle(connection, pixmap, black, 1, &strip);
    xcb_rectangle_t ones[kBits];
    uint32_t ones_count = 0;
    for (int bit = 0; bit < kBits; ++bit) {
        if (count & (1u << (kBits - 1 - bit))) {
            ones[ones_count++] = (xcb_rectangle_t){ (int16_t)(bit * kSquare), 0, kSquare, kSquare };
        }
    }
    xcb_poly_fill_rectangle(connection, pixmap, white, ones_count, ones);
    xcb_copy_area(connection, pixmap, window, black, 0, 0, 0, 0, kBits * kSquare, kSquare);
    xcb_flush(connection);
}

int main(void)
{
    xcb_connection_t* connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection)) {
        fprintf(stderr, "orvel-screen-ticker: cannot reach the X server\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    // Override-redirect: the window manager neither moves nor decorates it.
    const uint32_t window_values[] = { screen->black_pixel, 1, XCB_EVENT_MASK_EXPOSURE };
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, kBits * kSquare, kSquare, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, window_values);
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    xcb_create_pixmap(connection, screen->root_depth, pixmap, window, kBits * kSquare, kSquare);
    const xcb_gcontext_t black = xcb_generate_id(connection);
    const xcb_gcontext_t white = xcb_generate_id(connection);
    xcb_create_gc(connection, black, pixmap, XCB_GC_FOREGROUND, &screen->black_pixel);
    xcb_create_gc(connection, white, pixmap, XCB_GC_FOREGROUND, &screen->white_pixel);
    xcb_map_window(connection, window);
    xcb_flush(connection);
    xcb_generic_event_t* event;
    while ((event = xcb_wait_for_event(connection)) != NULL) {
        const int exposed = (event->response_type & 0x7f) == XCB_EXPOSE;
        free(event);
        if (exposed) {
            break;
        }
    }
    const int64_t tick_ns = 1000000000 / kTicksPerSecond;
    const int64_t started = ticker_now_ns();
    struct timespec wall;
    clock_gettime(CLOCK_REALTIME, &wall);
    printf("ready %lld\n", (long long)wall.tv_sec * 1000 + wall.tv_nsec / 1000000);
    fflush(stdout);
    for (uint32_t next = 1;; ++next) {
        const int64_t due = started + next * tick_ns;
        const struct timespec wake = { (time_t)(due / 1000000000), (long)(due % 1000000000) };
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, NULL);
        const uint32_t count = (uint32_t)((ticker_now_ns() - started) / tick_ns);
        if (count >= next) {
            next = count;
        }
        ticker_draw(connection, pixmap, window, black, white, count);
        if (xcb_connection_has_error(connection)) {
            return 0;
        }
    }
}
