/* Reads the clipboard from outside, as a clipboard manager does: each time a
 * program takes the clipboard it asks the new owner for its text and prints
 *   <ns> <text>
 * where <ns> is the monotonic clock (the drivers' steady clock) when the text
 * arrived. Prints "ready" once it listens. One process serves a whole run, so
 * that starting a reader is not part of what is measured.
 *
 *   orvel-clipboard-watch
 */
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t value = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return value;
}

static long long monotonic_ns(void)
{
    struct timespec time;
    clock_gettime(CLOCK_MONOTONIC, &time);
    return (long long)time.tv_sec * 1000000000LL + time.tv_nsec;
}

/* Prints the arrival time and the property's text on one line. */
static void print_property(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property)
{
    long long arrived = monotonic_ns();
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20), NULL);
    printf("%lld ", arrived);
    if (reply) {
        const char *text = xcb_get_property_value(reply);
        int length = xcb_get_property_value_length(reply);
        for (int i = 0; i < length; ++i)
            putchar(text[i] == '\n' ? ' ' : text[i]);
    }
    putchar('\n');
    fflush(stdout);
    free(reply);
}

int main(void)
{
    xcb_connection_t *connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection)) {
        fprintf(stderr, "no X server\n");
        return 1;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present) {
        fprintf(stderr, "the X server has no XFIXES\n");
        return 1;
    }
    free(xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 5, 0), NULL));

    xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, NULL);
    xcb_atom_t clipboard = atom(connection, "CLIPBOARD");
    xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
    xcb_atom_t destination = atom(connection, "ORVEL_CLIPBOARD_WATCH");
    xcb_xfixes_select_selection_input(connection, window, clipboard,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
    xcb_flush(connection);
    printf("ready\n");
    fflush(stdout);

    xcb_generic_event_t *event;
    while ((event = xcb_wait_for_event(connection))) {
        uint8_t type = event->response_type & 0x7f;
        if (type == xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY) {
            xcb_convert_selection(connection, window, clipboard, utf8, destination, XCB_CURRENT_TIME);
            xcb_flush(connection);
        } else if (type == XCB_SELECTION_NOTIFY) {
            const xcb_selection_notify_event_t *notify = (const xcb_selection_notify_event_t *)event;
            if (notify->property == XCB_ATOM_NONE) {
                printf("%lld \n", monotonic_ns());
                fflush(stdout);
            } else {
                print_property(connection, window, destination);
            }
        }
        free(event);
    }
    return 0;
}
