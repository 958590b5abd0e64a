// SPDX-License-Identifier: GPL-2.0-or-later
// The request's object path is known before the call (it is made of the bus's
// name for us and a token we choose), so the signal is listened for before the
// call is made and cannot be missed; an older portal that answers with another
// path is listened to there as well.
#include "backends/window/window_portal.h"

#include <dbus/dbus.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace zephyra {

namespace {

// The portal's well-known bus name and object, and the two interfaces used. The chooser is called
// on PORTAL_PATH, while the answer and the Close call use the request's own object under the
// Request interface.
constexpr const char* PORTAL = "org.freedesktop.portal.Desktop";
constexpr const char* PORTAL_PATH = "/org/freedesktop/portal/desktop";
constexpr const char* CHOOSER = "org.freedesktop.portal.FileChooser";
constexpr const char* REQUEST = "org.freedesktop.portal.Request";
// The portal answers the call at once (it shows the chooser afterwards); it may
// have to be started first.
constexpr int CALL_TIMEOUT_MS = 5000;
// The first argument of the Response signal. Any other code makes first_uri_path return empty,
// which portal_poll reports as cancelled.
constexpr std::uint32_t RESPONSE_SUCCESS = 0;

// State for one request at a time. bus is non-null from a successful connect until let_go_of_bus,
// and request is the path whose Response signal is awaited.
struct Portal {
    DBusConnection* bus = nullptr;
    std::string request;  // the request's object path
    unsigned token = 0;   // makes each request's path a new one
};

// Shared by portal_start, portal_poll and portal_cancel; a new start first cancels whatever this
// still holds.
Portal portal;

// The session bus's address, where there is one; never one started for us.
std::string session_bus_address() {
    // An empty variable counts as absent, so the runtime folder's socket is tried next.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        address != nullptr && *address != '\0') {
        return address;
    }
    // Only a socket file that exists yields an address. A failing exists check counts as none, so
    // connect gives up rather than starting a bus.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr) {
        const std::filesystem::path socket = std::filesystem::path(runtime) / "bus";
        std::error_code error;
        if (std::filesystem::exists(socket, error)) {
            return "unix:path=" + socket.string();
        }
    }
    // Empty means no bus; connect then returns false without calling into libdbus.
    return "";
}

// A private connection is closed before its reference is dropped. Both fields are reset even
// without a bus, so calling this twice does nothing more.
void let_go_of_bus() {
    if (portal.bus != nullptr) {
        dbus_connection_close(portal.bus);
        dbus_connection_unref(portal.bus);
    }
    portal.bus = nullptr;
    portal.request.clear();
}

bool connect() {
    const std::string address = session_bus_address();
    if (address.empty()) {
        return false;
    }
    // Lets libdbus be used from more than one thread before the first connection is opened.
    dbus_threads_init_default();
    DBusError error;
    dbus_error_init(&error);
    // A private connection, so closing it in let_go_of_bus leaves any shared session connection of
    // the process alone.
    portal.bus = dbus_connection_open_private(address.c_str(), &error);
    if (portal.bus == nullptr) {
        dbus_error_free(&error);
        return false;
    }
    // Otherwise a lost bus would end the program; portal_poll instead sees the disconnection and
    // reports a cancel.
    dbus_connection_set_exit_on_disconnect(portal.bus, FALSE);
    // Registering gives the connection the unique name that request_path builds the request's path
    // from.
    if (dbus_bus_register(portal.bus, &error) == FALSE) {
        dbus_error_free(&error);
        let_go_of_bus();
        return false;
    }
    return true;
}

// The path the portal gives the request: its bus name for us without the
// leading ':' and with '_' for '.', and the token.
std::string request_path(const std::string& token) {
    // For example, the unique name ":1.42" becomes "1_42", so the token "zephyra1" gives
    // /org/freedesktop/portal/desktop/request/1_42/zephyra1.
    std::string sender = dbus_bus_get_unique_name(portal.bus);
    if (sender.starts_with(':')) {
        sender.erase(0, 1);
    }
    for (char& c : sender) {
        c = c == '.' ? '_' : c;
    }
    return std::string(PORTAL_PATH) + "/request/" + sender + "/" + token;
}

// The match rule lets through only Response signals on that one path; it is added without an error
// to fill, so nothing is checked here.
void listen_on(const std::string& path) {
    const std::string rule = "type='signal',interface='" + std::string(REQUEST) +
                             "',member='Response',path='" + path + "'";
    dbus_bus_add_match(portal.bus, rule.c_str(), nullptr);
}

// Appends one a{sv} entry whose value is a string variant, such as handle_token set to the
// request's token.
void add_string(DBusMessageIter& dict, const char* key, const char* value) {
    DBusMessageIter entry;
    DBusMessageIter variant;
    dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &variant);
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &value);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(&dict, &entry);
}

// filters: [("Replays", [(0, "*.rep"), (0, "*.REP")])], the glob patterns.
void add_replay_filter(DBusMessageIter& dict) {
    DBusMessageIter entry;
    DBusMessageIter variant;
    DBusMessageIter filters;
    DBusMessageIter filter;
    DBusMessageIter patterns;
    const char* key = "filters";
    const char* name = "Replays";
    dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    // The variant's signature must spell out the whole nested type before anything inside it is
    // appended, and each container is closed in reverse order of opening.
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "a(sa(us))", &variant);
    dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "(sa(us))", &filters);
    dbus_message_iter_open_container(&filters, DBUS_TYPE_STRUCT, nullptr, &filter);
    dbus_message_iter_append_basic(&filter, DBUS_TYPE_STRING, &name);
    dbus_message_iter_open_container(&filter, DBUS_TYPE_ARRAY, "(us)", &patterns);
    // Both cases of the extension go under the one "Replays" filter, each as a (0, glob) pair.
    for (const char* glob : {"*.rep", "*.REP"}) {
        DBusMessageIter pattern;
        const std::uint32_t kind = 0;  // a glob, not a MIME type
        dbus_message_iter_open_container(&patterns, DBUS_TYPE_STRUCT, nullptr, &pattern);
        dbus_message_iter_append_basic(&pattern, DBUS_TYPE_UINT32, &kind);
        dbus_message_iter_append_basic(&pattern, DBUS_TYPE_STRING, &glob);
        dbus_message_iter_close_container(&patterns, &pattern);
    }
    dbus_message_iter_close_container(&filter, &patterns);
    dbus_message_iter_close_container(&filters, &filter);
    dbus_message_iter_close_container(&variant, &filters);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(&dict, &entry);
}

// Builds OpenFile or SaveFile with the parent window, the title and the options. The handle_token
// in the options fixes the request's path, so it must be the token already given to request_path.
DBusMessage* chooser_call(ChooserPurpose purpose, const std::string& parent,
                          const std::string& token) {
    const bool open = purpose == ChooserPurpose::open;
    DBusMessage* call =
        dbus_message_new_method_call(PORTAL, PORTAL_PATH, CHOOSER, open ? "OpenFile" : "SaveFile");
    if (call == nullptr) {
        return nullptr;
    }
    const char* parent_text = parent.c_str();
    const char* title = chooser_title(purpose);
    DBusMessageIter arguments;
    DBusMessageIter options;
    dbus_message_iter_init_append(call, &arguments);
    dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &parent_text);
    dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &title);
    dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "{sv}", &options);
    add_string(options, "handle_token", token.c_str());
    // Only a save proposes a file name.
    if (!open) {
        add_string(options, "current_name", NEW_REPLAY_NAME);
    }
    add_replay_filter(options);
    dbus_message_iter_close_container(&arguments, &options);
    return call;
}

// The first of the response's "uris", as a local path; empty without one.
std::string first_uri_path(DBusMessage* response) {
    // The Response carries (u code, a{sv} results); any other shape gives empty, which reads as
    // cancelled.
    DBusMessageIter arguments;
    if (dbus_message_iter_init(response, &arguments) == FALSE ||
        dbus_message_iter_get_arg_type(&arguments) != DBUS_TYPE_UINT32) {
        return "";
    }
    // Starts non-zero so that a value not read is never taken for success.
    std::uint32_t code = 1;
    dbus_message_iter_get_basic(&arguments, &code);
    if (code != RESPONSE_SUCCESS || dbus_message_iter_next(&arguments) == FALSE ||
        dbus_message_iter_get_arg_type(&arguments) != DBUS_TYPE_ARRAY) {
        return "";
    }
    DBusMessageIter results;
    // Walks the results dictionary entry by entry, skipping every key but "uris".
    for (dbus_message_iter_recurse(&arguments, &results);
         dbus_message_iter_get_arg_type(&results) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&results)) {
        DBusMessageIter entry;
        dbus_message_iter_recurse(&results, &entry);
        const char* key = nullptr;
        dbus_message_iter_get_basic(&entry, &key);
        DBusMessageIter variant;
        DBusMessageIter uris;
        if (std::string_view(key) != "uris" || dbus_message_iter_next(&entry) == FALSE) {
            continue;
        }
        dbus_message_iter_recurse(&entry, &variant);
        if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY) {
            // A "uris" entry that is not an array of strings ends the search with empty instead of
            // looking further.
            return "";
        }
        dbus_message_iter_recurse(&variant, &uris);
        if (dbus_message_iter_get_arg_type(&uris) != DBUS_TYPE_STRING) {
            return "";
        }
        const char* uri = nullptr;
        dbus_message_iter_get_basic(&uris, &uri);
        return path_of_file_uri(uri);
    }
    return "";
}

// -1 marks a character that is not a hex digit, so path_of_file_uri copies a malformed escape as
// literal text.
int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::string path_of_file_uri(std::string_view uri) {
    constexpr std::string_view SCHEME = "file://";
    if (!uri.starts_with(SCHEME)) {
        return "";
    }
    uri.remove_prefix(SCHEME.size());
    // A host may stand before the path: "file://localhost/home/...".
    const std::size_t slash = uri.find('/');
    // No slash after the scheme means there is no path, so the URI yields empty.
    if (slash == std::string_view::npos) {
        return "";
    }
    uri.remove_prefix(slash);
    std::string path;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        // i + 2 < size ensures both digits exist; a '%' without two hex digits after it, as in
        // "%zz" or a trailing "%4", is copied as is.
        if (uri[i] == '%' && i + 2 < uri.size() && hex_value(uri[i + 1]) >= 0 &&
            hex_value(uri[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, and the loop then skips the two digits.
            path += static_cast<char>(hex_value(uri[i + 1]) * 16 + hex_value(uri[i + 2]));
            i += 2;
        } else {
            path += uri[i];
        }
    }
    return path;
}

// The order matters: connect, compute the path, listen, then call, so a Response sent right after
// the reply is already matched.
bool portal_start(ChooserPurpose purpose, std::string_view parent) {
    portal_cancel();
    if (!connect()) {
        return false;
    }
    // The counter gives each request in the program a new token, and so a new path: "zephyra1",
    // "zephyra2" and so on.
    const std::string token = "zephyra" + std::to_string(++portal.token);
    portal.request = request_path(token);
    listen_on(portal.request);
    DBusMessage* call = chooser_call(purpose, std::string(parent), token);
    if (call == nullptr) {
        let_go_of_bus();
        return false;
    }
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply =
        dbus_connection_send_with_reply_and_block(portal.bus, call, CALL_TIMEOUT_MS, &error);
    dbus_message_unref(call);
    if (reply == nullptr) {
        dbus_error_free(&error);  // no portal on the bus
        let_go_of_bus();
        return false;
    }
    const char* handle = nullptr;
    // When the portal returns a different handle, that path is listened on too and becomes the one
    // portal_poll compares against; the first match stays added.
    if (dbus_message_get_args(reply, &error, DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID) ==
            TRUE &&
        portal.request != handle) {
        portal.request = handle;
        listen_on(portal.request);
    }
    // Freed on every path after the call; an error that was never set is freed as well.
    dbus_error_free(&error);
    dbus_message_unref(reply);
    return true;
}

// Never blocks: it handles what has arrived and drains the queue, returning running until the
// answer comes or the bus drops.
ChooserState portal_poll(std::string& path) {
    if (portal.bus == nullptr) {
        return ChooserState::cancelled;
    }
    // A timeout of 0 means no waiting, so the start screen goes on answering between polls.
    dbus_connection_read_write(portal.bus, 0);
    while (DBusMessage* message = dbus_connection_pop_message(portal.bus)) {
        // Any other message popped here is simply released and passed over.
        const bool answer = dbus_message_is_signal(message, REQUEST, "Response") == TRUE &&
                            dbus_message_has_path(message, portal.request.c_str()) == TRUE;
        std::string chosen = answer ? first_uri_path(message) : "";
        dbus_message_unref(message);
        if (answer) {
            // The answer ends the request, so the bus is released whether or not a path came.
            let_go_of_bus();
            if (chosen.empty()) {
                return ChooserState::cancelled;
            }
            path = std::move(chosen);
            return ChooserState::chosen;
        }
    }
    // A bus that has dropped can never bring the answer, so it counts as a cancel.
    if (dbus_connection_get_is_connected(portal.bus) == FALSE) {
        let_go_of_bus();
        return ChooserState::cancelled;
    }
    return ChooserState::running;
}

// Close goes to the request's own object and is flushed before let_go_of_bus closes the
// connection; no reply is awaited.
void portal_cancel() {
    if (portal.bus == nullptr) {
        return;
    }
    if (!portal.request.empty()) {
        DBusMessage* close =
            dbus_message_new_method_call(PORTAL, portal.request.c_str(), REQUEST, "Close");
        if (close != nullptr) {
            dbus_connection_send(portal.bus, close, nullptr);
            dbus_connection_flush(portal.bus);
            dbus_message_unref(close);
        }
    }
    let_go_of_bus();
}

}  // namespace zephyra
