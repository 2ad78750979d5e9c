/* Watches, from outside, for a program's icon to be docked in a system tray,
 * without polling the window tree (a poll costs more than the tray takes to
 * dock, adds its own period to every figure and keeps the X server busy while
 * the program starts).
 *
 * For each line "arm CLASS" on standard input it answers "armed" and then
 * prints one line
 *   docked <ms>
 * the wall-clock time (ms since the epoch) at which a window of that class
 * (its WM_CLASS class, any case) came to sit inside the tray's window.
 * After 15 s without one it prints "timeout".
 *
 *   tray-watch TRAY-WINDOW
 */
#include <xcb/xcb.h>

#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/time.h>

static long long now_ms(void)
{
    struct timeval time;
    gettimeofday(&time, NULL);
    return (long long)time.tv_sec * 1000 + time.tv_usec / 1000;
}

static xcb_window_t parent_of(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), NULL);
    const xcb_window_t parent = tree ? tree->parent : XCB_NONE;
    free(tree);
    return parent;
}

static int inside(xcb_connection_t* connection, xcb_window_t window, xcb_window_t ancestor, xcb_window_t root)
{
    for (xcb_window_t at = window; at != XCB_NONE && at != root; at = parent_of(connection, at))
        if (at == ancestor)
            return 1;
    return 0;
}

static int has_class(xcb_connection_t* connection, xcb_window_t window, const char* wanted)
{
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), NULL);
    int matches = 0;
    if (property) {
        /* "instance\0class\0" */
        const char* value = xcb_get_property_value(property);
        const int length = xcb_get_property_value_length(property);
        const char* end = memchr(value, '\0', (size_t)length);
        if (end && end + 1 < value + length) {
            const char* cls = end + 1;
            const size_t cls_length = strnlen(cls, (size_t)(value + length - cls));
            matches = cls_length == strlen(wanted) && strncasecmp(cls, wanted, cls_length) == 0;
        }
        free(property);
    }
    return matches;
}

static int docked(xcb_connection_t* connection, xcb_window_t window, xcb_window_t tray, xcb_window_t root,
                  const char* wanted)
{
    return inside(connection, window, tray, root) && has_class(connection, window, wanted);
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s TRAY-WINDOW\n", argv[0]);
        return 2;
    }
    const xcb_window_t tray = (xcb_window_t)strtoul(argv[1], NULL, 0);
    xcb_connection_t* connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection)) {
        fprintf(stderr, "tray-watch: no X server\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t root_events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &root_events);
    xcb_flush(connection);
    setvbuf(stdout, NULL, _IOLBF, 0);

    int armed = 0;
    long long armed_at = 0;
    char line[128], wanted[96] = "";
    struct pollfd inputs[2] = {{.fd = xcb_get_file_descriptor(connection), .events = POLLIN},
                               {.fd = 0, .events = POLLIN}};
    for (;;) {
        poll(inputs, 2, armed ? 100 : -1);
        if (inputs[1].revents & (POLLIN | POLLHUP)) {
            if (!fgets(line, sizeof line, stdin))
                return 0;
            if (sscanf(line, "arm %95s", wanted) == 1) {
                /* What the tray took before this start belongs to nobody. */
                xcb_generic_event_t* stale;
                while ((stale = xcb_poll_for_event(connection)))
                    free(stale);
                armed = 1;
                armed_at = now_ms();
                puts("armed");
            }
        }
        xcb_generic_event_t* event;
        while ((event = xcb_poll_for_event(connection))) {
            /* An icon's window is made on the root, so the tray taking it is
             * told to the root's watchers as well. */
            const int reparented = (event->response_type & 0x7f) == XCB_REPARENT_NOTIFY;
            const xcb_window_t window = reparented ? ((xcb_reparent_notify_event_t*)event)->window : XCB_NONE;
            free(event);
            if (armed && reparented && docked(connection, window, tray, root, wanted)) {
                printf("docked %lld\n", now_ms());
                armed = 0;
            }
        }
        if (xcb_connection_has_error(connection))
            return 1;
        if (armed && now_ms() - armed_at > 15000) {
            puts("timeout");
            armed = 0;
        }
    }
}
