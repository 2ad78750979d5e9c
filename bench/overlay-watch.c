/* Watches, from outside, for a capture overlay to come on screen, without
 * asking any program for its windows (listing windows costs a poll far more
 * than the overlay takes to show, and costs more for a program with many).
 *
 * For each line "arm" on standard input it remembers the colour of one pixel
 * of the screen (the point given as arguments), answers "armed", and then
 * prints one line:
 *   mapped <ms> painted <ms>
 * the wall-clock times (ms since the epoch) of the first MapNotify on the root
 * of a window as large as the screen, and of the first change of that pixel
 * (an overlay darkens the screen around its selection). After 15 s without
 * both it prints "timeout" with what it saw.
 *
 *   overlay-watch X Y
 */
#include <xcb/xcb.h>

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

static uint32_t pixel_at(xcb_connection_t* connection, xcb_window_t root, int x, int y)
{
    uint32_t pixel = 0;
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        connection, xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, (int16_t)x, (int16_t)y, 1, 1, ~0u),
        NULL);
    if (reply) {
        if (xcb_get_image_data_length(reply) >= 4)
            memcpy(&pixel, xcb_get_image_data(reply), 4);
        free(reply);
    }
    return pixel & 0xffffffu;
}

static int covers_screen(xcb_connection_t* connection, xcb_window_t window, const xcb_screen_t* screen)
{
    xcb_get_geometry_reply_t* geometry
        = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), NULL);
    int covers = geometry && geometry->width >= screen->width_in_pixels
        && geometry->height >= screen->height_in_pixels;
    free(geometry);
    return covers;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s X Y\n", argv[0]);
        return 2;
    }
    const int x = atoi(argv[1]);
    const int y = atoi(argv[2]);
    xcb_connection_t* connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection)) {
        fprintf(stderr, "overlay-watch: no X server\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &events);
    xcb_flush(connection);
    setvbuf(stdout, NULL, _IOLBF, 0);

    int armed = 0;
    uint32_t baseline = 0;
    long long armed_at = 0, mapped = 0, painted = 0;
    char line[64];
    struct pollfd inputs[2] = {{.fd = xcb_get_file_descriptor(connection), .events = POLLIN},
                               {.fd = STDIN_FILENO, .events = POLLIN}};
    for (;;) {
        poll(inputs, 2, armed ? 1 : -1);
        if (inputs[1].revents & (POLLIN | POLLHUP)) {
            if (!fgets(line, sizeof line, stdin))
                return 0;
            if (strncmp(line, "arm", 3) == 0) {
                /* Map events from before the key belong to nobody. */
                xcb_generic_event_t* stale;
                while ((stale = xcb_poll_for_event(connection)))
                    free(stale);
                baseline = pixel_at(connection, screen->root, x, y);
                armed = 1;
                armed_at = now_ms();
                mapped = painted = 0;
                puts("armed");
            }
        }
        xcb_generic_event_t* event;
        while ((event = xcb_poll_for_event(connection))) {
            if (armed && !mapped && (event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const xcb_window_t window = ((xcb_map_notify_event_t*)event)->window;
                const long long seen = now_ms();
                if (covers_screen(connection, window, screen))
                    mapped = seen;
            }
            free(event);
        }
        if (xcb_connection_has_error(connection))
            return 1;
        if (!armed)
            continue;
        if (!painted && pixel_at(connection, screen->root, x, y) != baseline)
            painted = now_ms();
        if (mapped && painted) {
            printf("mapped %lld painted %lld\n", mapped, painted);
            armed = 0;
        } else if (now_ms() - armed_at > 15000) {
            printf("timeout mapped %lld painted %lld\n", mapped, painted);
            armed = 0;
        }
    }
}
