/*
 * Opens a second connection by the shared one's display name; closing it leaves the shared one
 * open.
 */
#include "framework/ql_capture_link.h"

QlCaptureLink ql_capture_link_open(Display* shared) {
    QlCaptureLink link;
    link.shared = shared;
    link.display = XOpenDisplay(DisplayString(shared));
    return link;
}

void ql_capture_link_close(QlCaptureLink& link) {
    if (link.display) XCloseDisplay(link.display);
    link.display = nullptr;
}
