/*
 * Lends out the shared connection itself, locked from open until close, so each open needs its
 * close.
 */
#include "framework/ql_capture_link.h"

QlCaptureLink ql_capture_link_open(Display* shared) {
    QlCaptureLink link;
    link.shared = shared;
    XLockDisplay(shared);
    link.display = shared;
    return link;
}

void ql_capture_link_close(QlCaptureLink& link) {
    if (link.display) XUnlockDisplay(link.shared);
    link.display = nullptr;
}
