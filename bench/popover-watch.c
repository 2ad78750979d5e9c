/* Opens a tray program's popover with a click and types into it, as a person
 * does, and watches from outside, by the screen's pixels, how soon its list
 * shows its rows and then the pictures of the rows in sight.
 *
 * The popover is the window of 340 to 420 by 500 to 620 pixels that is
 * mapped after the click; its list lies from LIST-TOP pixels below its top to
 * its bottom. A row shows as a tile: the empty tile's colour (43, 43, 46), or
 * the picture on it, whose colours are vivid (the benchmark's captures are
 * colour charts; the program's own look is grey). The list counts as
 * painted once its tiles cover at least 2,000 pixels, and as complete at the
 * last change of its pixels before they stay the same for SETTLE ms.
 *
 * Commands on standard input, each answered by one line (times in ms since
 * the epoch):
 *   click X Y  presses and releases the first button at X Y (XTest), waits
 *              for the popover and answers
 *              "opened clicked <ms> mapped <ms> rows <ms> settled <ms>
 *               vivid <permille> empty <pixels>"
 *              with the share of vivid pixels and the pixels of empty tiles
 *              left in the list at the end.
 *   type WORD  types the word (lower-case letters, digits, spaces) into the
 *              window that has the keyboard and answers
 *              "typed <ms> changed <ms> settled <ms> vivid <permille>
 *               empty <pixels>"
 *              with the time of the first key and of the list's first and
 *              last change; changed is 0 when the list stayed as it was.
 * Each answers "timeout" after 20 s without an answer.
 *
 *   popover-watch LIST-TOP SETTLE
 */
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <unistd.h>

static long long now_ms(void)
{
    struct timeval time;
    gettimeofday(&time, NULL);
    return (long long)time.tv_sec * 1000 + time.tv_usec / 1000;
}

typedef struct {
    int x, y, width, height;
} area_t;

/* What one look at the list's pixels found. */
typedef struct {
    uint64_t digest;
    long tile_pixels;
    long vivid_pixels;
    long empty_pixels;
    long pixels;
    int valid;
} look_t;

static look_t look_at(xcb_connection_t* connection, xcb_window_t root, area_t list)
{
    look_t look = {.digest = 1469598103934665603ull};
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, (int16_t)list.x, (int16_t)list.y,
                      (uint16_t)list.width, (uint16_t)list.height, ~0u),
        NULL);
    if (!reply)
        return look;
    const uint8_t* data = xcb_get_image_data(reply);
    const int length = xcb_get_image_data_length(reply);
    for (int at = 0; at + 3 < length; at += 4) {
        const int blue = data[at], green = data[at + 1], red = data[at + 2];
        const uint32_t pixel = (uint32_t)red << 16 | (uint32_t)green << 8 | (uint32_t)blue;
        look.digest = (look.digest ^ pixel) * 1099511628211ull;
        const int high = red > green ? (red > blue ? red : blue) : (green > blue ? green : blue);
        const int low = red < green ? (red < blue ? red : blue) : (green < blue ? green : blue);
        const int empty = red == 43 && green == 43 && blue == 46;
        const int vivid = high >= 120 && high - low >= 100;
        look.empty_pixels += empty;
        look.vivid_pixels += vivid;
        look.tile_pixels += empty || vivid;
        look.pixels++;
    }
    look.valid = 1;
    free(reply);
    return look;
}

/* The popover's place on the screen, when the window is one. */
static int popover_area(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root, area_t* area)
{
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), NULL);
    if (!geometry)
        return 0;
    const int width = geometry->width, height = geometry->height;
    free(geometry);
    if (width < 340 || width > 420 || height < 500 || height > 620)
        return 0;
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, root, 0, 0), NULL);
    if (!place)
        return 0;
    *area = (area_t){place->dst_x, place->dst_y, width, height};
    free(place);
    return 1;
}

static void drop_stale_events(xcb_connection_t* connection)
{
    xcb_generic_event_t* stale;
    while ((stale = xcb_poll_for_event(connection)))
        free(stale);
}

/* Waits for a popover to be mapped; its place in *area, 0 after the limit. */
static long long wait_for_popover(xcb_connection_t* connection, xcb_window_t root, long long limit, area_t* area)
{
    struct pollfd input = {.fd = xcb_get_file_descriptor(connection), .events = POLLIN};
    while (now_ms() < limit) {
        poll(&input, 1, 5);
        xcb_generic_event_t* event;
        while ((event = xcb_poll_for_event(connection))) {
            const int mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const xcb_window_t window = mapped ? ((xcb_map_notify_event_t*)event)->window : XCB_NONE;
            free(event);
            if (mapped) {
                const long long seen = now_ms();
                if (popover_area(connection, window, root, area))
                    return seen;
            }
        }
        if (xcb_connection_has_error(connection))
            return 0;
    }
    return 0;
}

typedef struct {
    long long first_tiles; /* the first look with the list's tiles */
    long long first_change; /* the first look that differed from the one before the watch */
    long long settled; /* the first look of the last, unchanged run */
    look_t last;
} watch_t;

/* Looks at the list every 2 ms until its pixels stay the same for settle_ms. */
static int watch_list(xcb_connection_t* connection, xcb_window_t root, area_t list, long long settle_ms,
                      long long limit, const look_t* before, watch_t* watch)
{
    memset(watch, 0, sizeof *watch);
    while (now_ms() < limit) {
        const look_t look = look_at(connection, root, list);
        const long long seen = now_ms();
        if (!look.valid)
            return 0;
        if (!watch->first_tiles && look.tile_pixels >= 2000)
            watch->first_tiles = seen;
        if (!watch->first_change && before && look.digest != before->digest)
            watch->first_change = seen;
        if (!watch->settled || look.digest != watch->last.digest)
            watch->settled = seen;
        watch->last = look;
        if (watch->first_tiles && seen - watch->settled >= settle_ms)
            return 1;
        drop_stale_events(connection);
        usleep(2000);
    }
    return 0;
}

static long permille(long part, long whole)
{
    return whole > 0 ? part * 1000 / whole : 0;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s LIST-TOP SETTLE-MS\n", argv[0]);
        return 2;
    }
    const int list_top = atoi(argv[1]);
    const long long settle_ms = atoll(argv[2]);
    xcb_connection_t* connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection)) {
        fprintf(stderr, "popover-watch: no X server\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t root_events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &root_events);
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    xcb_flush(connection);
    setvbuf(stdout, NULL, _IOLBF, 0);

    area_t list = {0, 0, 0, 0};
    char line[256];
    while (fgets(line, sizeof line, stdin)) {
        int x, y;
        char word[200];
        if (sscanf(line, "click %d %d", &x, &y) == 2) {
            drop_stale_events(connection);
            xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, (int16_t)x, (int16_t)y, 0);
            xcb_test_fake_input(connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, root, 0, 0, 0);
            xcb_flush(connection);
            const long long clicked = now_ms();
            xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, root, 0, 0, 0);
            xcb_flush(connection);
            const long long limit = clicked + 20000;
            area_t popover;
            const long long mapped = wait_for_popover(connection, root, limit, &popover);
            watch_t watch;
            if (!mapped) {
                puts("timeout");
                continue;
            }
            list = (area_t){popover.x, popover.y + list_top, popover.width, popover.height - list_top};
            if (!watch_list(connection, root, list, settle_ms, limit, NULL, &watch)) {
                puts("timeout");
                continue;
            }
            printf("opened clicked %lld mapped %lld rows %lld settled %lld vivid %ld empty %ld\n", clicked, mapped,
                   watch.first_tiles, watch.settled, permille(watch.last.vivid_pixels, watch.last.pixels),
                   watch.last.empty_pixels);
        } else if (sscanf(line, "type %199[a-z0-9 ]", word) == 1) {
            if (list.width == 0) {
                puts("timeout");
                continue;
            }
            const look_t before = look_at(connection, root, list);
            long long typed = 0;
            for (const char* letter = word; *letter; ++letter) {
                xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, (xcb_keysym_t)(unsigned char)*letter);
                if (!codes || codes[0] == XCB_NO_SYMBOL) {
                    free(codes);
                    continue;
                }
                xcb_test_fake_input(connection, XCB_KEY_PRESS, codes[0], XCB_CURRENT_TIME, root, 0, 0, 0);
                xcb_flush(connection);
                if (!typed)
                    typed = now_ms();
                xcb_test_fake_input(connection, XCB_KEY_RELEASE, codes[0], XCB_CURRENT_TIME, root, 0, 0, 0);
                xcb_flush(connection);
                free(codes);
            }
            watch_t watch;
            if (!watch_list(connection, root, list, settle_ms, typed + 20000, &before, &watch)) {
                puts("timeout");
                continue;
            }
            printf("typed %lld changed %lld settled %lld vivid %ld empty %ld\n", typed, watch.first_change,
                   watch.first_change ? watch.settled : 0, permille(watch.last.vivid_pixels, watch.last.pixels),
                   watch.last.empty_pixels);
        }
        if (xcb_connection_has_error(connection))
            return 1;
    }
    xcb_key_symbols_free(symbols);
    xcb_disconnect(connection);
    return 0;
}
