// SPDX-License-Identifier: MIT
// The clipboard's text for a paste. Qt's X clipboard fetches the whole text and converts it
// to UTF-16 before anyone sees its size, three times the text's size in memory at once; the
// X protocol shows the size first and hands a long text over in chunks.
#include "ui/clipboard_text.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <poll.h>
#include <xcb/xcb.h>

namespace {

// How long the clipboard's owner may take over each step of a transfer, as long as Qt waits.
constexpr std::chrono::milliseconds AnswerTime{5000};

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Owned = std::unique_ptr<T, FreeReply>;

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

// The atom of name; none when the server gives none.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const auto length = static_cast<uint16_t>(std::strlen(name));
    const Owned<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, length, name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The next event for window that accept takes, or none once the owner has let AnswerTime pass
// without one or the connection broke.
template <typename Event, typename Accept>
Owned<Event> WaitFor(xcb_connection_t* connection, uint8_t type, Accept accept) {
    const auto deadline = std::chrono::steady_clock::now() + AnswerTime;
    while (true) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            Owned<xcb_generic_event_t> owned(event);
            if ((event->response_type & 0x7f) == type &&
                accept(*reinterpret_cast<const Event*>(event)))
                return Owned<Event>(reinterpret_cast<Event*>(owned.release()));
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (xcb_connection_has_error(connection) || left.count() <= 0) return nullptr;
        pollfd socket{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&socket, 1, static_cast<int>(left.count()));
    }
}

// The property's value in one reply, deleting the property once it is read whole.
Owned<xcb_get_property_reply_t> TakeProperty(xcb_connection_t* connection, xcb_window_t window,
                                             xcb_atom_t property, uint32_t longs) {
    return Owned<xcb_get_property_reply_t>(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, longs),
        nullptr));
}

void Keep(std::string& kept, const xcb_get_property_reply_t& reply, std::size_t room) {
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(&reply));
    const char* value = static_cast<const char*>(xcb_get_property_value(&reply));
    kept.append(value, std::min(length, room - std::min(room, kept.size())));
}

const ClipboardText Unreadable{{}, "the clipboard's text could not be read"};

// The clipboard of another program on the X server, as UTF-8 text; none when the owner
// offers no UTF-8 text or the server cannot be reached, for Qt to try.
std::optional<ClipboardText> ReadXClipboard(std::size_t limit) {
    const std::unique_ptr<xcb_connection_t, Disconnect> owned(xcb_connect(nullptr, nullptr));
    xcb_connection_t* connection = owned.get();
    if (xcb_connection_has_error(connection)) return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t clipboard = Atom(connection, "CLIPBOARD");
    const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
    const xcb_atom_t incremental = Atom(connection, "INCR");
    const xcb_atom_t property = Atom(connection, "SLIDE15_PASTE");
    if (!screen || !clipboard || !utf8 || !incremental || !property) return std::nullopt;

    // The owner writes the text into a property of this window, and tells by events.
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    xcb_convert_selection(connection, window, clipboard, utf8, property, XCB_CURRENT_TIME);
    xcb_flush(connection);
    const auto notified = WaitFor<xcb_selection_notify_event_t>(
        connection, XCB_SELECTION_NOTIFY,
        [window](const xcb_selection_notify_event_t& e) { return e.requestor == window; });
    if (!notified) return ClipboardText{{}, "the clipboard's owner did not answer"};
    if (notified->property == XCB_ATOM_NONE) return std::nullopt;

    // The type and size alone: a text longer than the limit is read no further.
    const Owned<xcb_get_property_reply_t> head(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
        nullptr));
    if (!head) return Unreadable;
    ClipboardText text;
    const std::size_t room = limit + 1;
    if (head->type != incremental) {
        const auto part = TakeProperty(
            connection, window, property,
            static_cast<uint32_t>((std::min<std::size_t>(room, head->bytes_after) + 3) / 4));
        if (!part) return Unreadable;
        Keep(text.Bytes, *part, room);
        xcb_delete_property(connection, window, property);
        return text;
    }
    // A long text comes in chunks, each once the one before is deleted; every chunk is taken,
    // so that the owner finishes the transfer and goes on serving the clipboard.
    xcb_delete_property(connection, window, property);
    xcb_flush(connection);
    while (true) {
        const auto written = WaitFor<xcb_property_notify_event_t>(
            connection, XCB_PROPERTY_NOTIFY,
            [window, property](const xcb_property_notify_event_t& e) {
                return e.window == window && e.atom == property &&
                       e.state == XCB_PROPERTY_NEW_VALUE;
            });
        if (!written) return ClipboardText{{}, "the clipboard's owner stopped sending the text"};
        const auto chunk = TakeProperty(connection, window, property, UINT32_MAX / 4);
        if (!chunk) return Unreadable;
        xcb_flush(connection);
        // An empty chunk ends the transfer.
        if (xcb_get_property_value_length(chunk.get()) == 0) return text;
        Keep(text.Bytes, *chunk, room);
    }
}

} // namespace

ClipboardText ReadClipboardText(std::size_t limit) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && !clipboard->ownsClipboard())
        if (std::optional<ClipboardText> text = ReadXClipboard(limit)) return *std::move(text);
    const QMimeData* data = clipboard->mimeData();
    if (!data) return {};
    const QByteArray bytes = data->data(QStringLiteral("text/plain"));
    return {std::string(bytes.constData(), std::min<std::size_t>(bytes.size(), limit + 1)), {}};
}
