/*
 * Talks to an X server through a raw xcb connection of its own, looks for a process's window among
 * the children of the root window, and sends it made-up key and close events. The constructor
 * opens the connection that the methods share. A window travels between them as a plain id: the
 * one that find returns goes to press_return or close. Queries wait for the server's reply,
 * whereas the two senders end with a flush, since xcb otherwise keeps requests in its buffer.
 */
#include "support/x_windows.h"

#include "core/error.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace velmo {

namespace {

constexpr std::uint32_t return_keysym = 0xff0d;

/// A reply of xcb, which the caller frees.
template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// Deduces the reply type for the caller. A null reply gives an empty pointer, so callers must test
// it before use.
template <typename Reply>
Owned<Reply> owned(Reply* reply)
{
    return {reply, &std::free};
}

} // namespace

XWindows::XWindows(const QByteArray& display)
    : m_connection(xcb_connect(display.constData(), nullptr))
{
    // xcb_connect returns a non-null object even on failure, so this check is the only sign of
    // one. It must come before the setup data is read.
    if (xcb_connection_has_error(m_connection))
        throw Error("cannot reach the X server " + display);
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

XWindows::~XWindows()
{
    xcb_disconnect(m_connection);
}

std::uint32_t XWindows::atom(const char* name)
{
    // The 0 asks the server to create an atom that does not exist yet, so an unknown name is no
    // error.
    const auto reply = owned(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, std::strlen(name), name), nullptr));
    if (!reply)
        throw Error(QString("no atom ") + name);
    return reply->atom;
}

QByteArray XWindows::property(std::uint32_t window, std::uint32_t name, std::uint32_t type)
{
    // The length counts units of four bytes, so at most 4096 bytes of a value are returned.
    const auto reply = owned(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, 1024), nullptr));
    if (!reply)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

std::optional<std::uint32_t> XWindows::find(qint64 pid, const QString& title)
{
    // Qt names each of its windows' process and title; without a window manager, a top-level
    // window is a child of the root.
    const std::uint32_t pid_atom = atom("_NET_WM_PID");
    const std::uint32_t name_atom = atom("_NET_WM_NAME");
    const std::uint32_t utf8_atom = atom("UTF8_STRING");
    const auto tree =
        owned(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int index = 0; index < xcb_query_tree_children_length(tree.get()); ++index) {
        const xcb_window_t window = children[index];
        // A window can vanish after the tree was read; it then has no attributes and is passed
        // over.
        const auto attributes = owned(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        const QByteArray owner = property(window, pid_atom, XCB_ATOM_CARDINAL);
        // The size is tested first, because a window without the property yields an empty array
        // that must not be read as a number.
        if (owner.size() != 4 || *reinterpret_cast<const std::uint32_t*>(owner.constData()) != pid)
            continue;
        if (QString::fromUtf8(property(window, name_atom, utf8_atom)) == title)
            return window;
    }
    return std::nullopt;
}

void XWindows::press_return(std::uint32_t window)
{
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const auto count = std::uint8_t(setup->max_keycode - setup->min_keycode + 1);
    const auto mapping = owned(xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, count), nullptr));
    if (!mapping)
        throw Error("no keyboard mapping");
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    const int per_key = mapping->keysyms_per_keycode;
    // The keysyms lie in one flat array, per_key of them for each keycode from min_keycode on.
    // With min_keycode 8 and per_key 7, index 196 belongs to keycode 8 + 196 / 7 = 36.
    int found = 0;
    while (found < length && keysyms[found] != return_keysym)
        ++found;
    if (found == length)
        throw Error("no key for Return");

    for (const std::uint8_t type : {XCB_KEY_PRESS, XCB_KEY_RELEASE}) {
        xcb_key_press_event_t event{};
        event.response_type = type;
        event.detail = xcb_keycode_t(setup->min_keycode + found / per_key);
        event.time = XCB_CURRENT_TIME;
        event.root = m_root;
        event.event = window;
        event.same_screen = 1;
        xcb_send_event(m_connection, 1, window,
                       XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE,
                       reinterpret_cast<const char*>(&event));
    }
    xcb_flush(m_connection);
}

void XWindows::close(std::uint32_t window)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    // This is the message a window manager sends for its close button. The program may still ask
    // or refuse, unlike when its window is destroyed from outside.
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(m_connection);
}

} // namespace velmo
