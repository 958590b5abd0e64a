// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop portal's file chooser, against a stand-in portal on a session bus
// of the test's own: the chooser's answer (a file:// URI, escapes and all) comes
// back as the path chosen, a cancelled chooser as nothing, and a bus without a
// portal leaves the choice to the programs (here none: the path is typed).
//
// The stand-in portal and the chooser each run in a process of their own, which
// ends with _exit: the bus library keeps allocations for the life of a process.
#include <gtest/gtest.h>

#include <dbus/dbus.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "backends/window/window_chooser.h"
#include "backends/window/window_portal.h"

namespace zephyra {
namespace {

using namespace std::chrono_literals;

// A session bus of the test's own, ended with the test.
struct Bus {
    pid_t pid = -1;
    std::string address;
    // Forks dbus-daemon and takes the first line it prints as the bus address; when the pipe or
    // the exec fails, the address stays empty, which the test checks before anything else.
    Bus() {
        std::array<int, 2> ends{};
        if (pipe(ends.data()) != 0) {
            return;
        }
        pid = fork();
        if (pid == 0) {
            // The daemon's --print-address output goes into the pipe's write end, where the parent
            // reads it.
            dup2(ends[1], STDOUT_FILENO);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        // The parent drops its write end so that a daemon that dies without printing gives
        // end-of-file rather than a read that blocks.
        close(ends[1]);
        char c = 0;
        // Only the first line is the address, without its newline; reading stops there and leaves
        // the daemon running.
        while (read(ends[0], &c, 1) == 1 && c != '\n') {
            address += c;
        }
        close(ends[0]);
    }
    // SIGTERM, then waitpid, so that no zombie daemon outlives the test.
    ~Bus() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    // Copies are deleted so that exactly one object kills and reaps the daemon.
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;
};

// The portal's reply: response 0 is a choice, and the cases treat 1 as cancelled; uri goes out as
// the single entry of the results' "uris".
struct Answer {
    std::uint32_t response = 0;
    const char* uri = "";
};

// Returns the string under `wanted` in the call's options dictionary, or "" when the key is
// missing or its value is not a string; the text lives inside `call`.
const char* string_option(DBusMessage* call, const char* wanted) {
    DBusMessageIter arguments;
    dbus_message_iter_init(call, &arguments);
    // OpenFile and SaveFile take the parent window and the title before the a{sv} options, so two
    // steps reach the dictionary.
    dbus_message_iter_next(&arguments);
    dbus_message_iter_next(&arguments);
    DBusMessageIter options;
    for (dbus_message_iter_recurse(&arguments, &options);
         dbus_message_iter_get_arg_type(&options) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&options)) {
        DBusMessageIter entry;
        DBusMessageIter value;
        const char* key = nullptr;
        dbus_message_iter_recurse(&options, &entry);
        dbus_message_iter_get_basic(&entry, &key);
        dbus_message_iter_next(&entry);
        // Each value is a variant, which has to be entered to see the type it holds.
        dbus_message_iter_recurse(&entry, &value);
        if (std::string(key) == wanted &&
            dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_STRING) {
            const char* text = nullptr;
            dbus_message_iter_get_basic(&value, &text);
            return text;
        }
    }
    return "";
}

// The stand-in portal: answers one chooser call with the request's path, then
// with `answer` as the request's Response signal; writes the call's method and
// its current_name to `report`. Ends with the process.
[[noreturn]] void serve_portal(const std::string& address, const Answer& answer, int ready,
                               int report) {
    // Any failure to connect, register or own the portal's well-known name exits with 1 before
    // `ready` is written.
    DBusConnection* bus = dbus_connection_open_private(address.c_str(), nullptr);
    if (bus == nullptr || dbus_bus_register(bus, nullptr) == FALSE ||
        dbus_bus_request_name(bus, "org.freedesktop.portal.Desktop", 0, nullptr) !=
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
        _exit(1);
    }
    // Readiness is signalled only once the name is owned, so the chooser cannot start against a
    // bus that has no portal yet.
    static_cast<void>(write(ready, "!", 1));
    // 500 turns of at most 20 ms each bound the wait at about ten seconds; with no chooser call
    // the process exits with 2.
    for (int turns = 0; turns < 500; ++turns) {
        dbus_connection_read_write(bus, 20);
        DBusMessage* call = dbus_connection_pop_message(bus);
        // Skips anything else on the connection, such as the bus's own signals, and waits for a
        // FileChooser method call.
        if (call == nullptr || dbus_message_get_type(call) != DBUS_MESSAGE_TYPE_METHOD_CALL ||
            std::string(dbus_message_get_interface(call)) != "org.freedesktop.portal.FileChooser") {
            continue;
        }
        // The request path takes the caller's unique name without its ':' and with '.' as '_':
        // ":1.42" becomes "1_42".
        std::string sender = dbus_message_get_sender(call) + 1;
        for (char& c : sender) {
            c = c == '.' ? '_' : c;
        }
        // The handle is /org/freedesktop/portal/desktop/request/1_42/<handle_token>, the path the
        // chooser can predict from its own token and listen on.
        const std::string path = "/org/freedesktop/portal/desktop/request/" + sender + "/" +
                                 string_option(call, "handle_token");
        // Reports the method and the suggested name, for example "OpenFile " for an open and
        // "SaveFile drawing.rep" for a save.
        const std::string said =
            std::string(dbus_message_get_member(call)) + " " + string_option(call, "current_name");
        static_cast<void>(write(report, said.data(), said.size()));
        DBusMessage* reply = dbus_message_new_method_return(call);
        const char* handle = path.c_str();
        dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID);
        dbus_connection_send(bus, reply, nullptr);
        // The Response signal carries (u response, a{sv} results) with results {"uris": <as>};
        // containers are closed innermost first.
        DBusMessage* response =
            dbus_message_new_signal(path.c_str(), "org.freedesktop.portal.Request", "Response");
        DBusMessageIter arguments;
        DBusMessageIter results;
        DBusMessageIter entry;
        DBusMessageIter variant;
        DBusMessageIter uris;
        const char* key = "uris";
        dbus_message_iter_init_append(response, &arguments);
        dbus_message_iter_append_basic(&arguments, DBUS_TYPE_UINT32, &answer.response);
        dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "{sv}", &results);
        dbus_message_iter_open_container(&results, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
        dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &variant);
        dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &uris);
        dbus_message_iter_append_basic(&uris, DBUS_TYPE_STRING, &answer.uri);
        dbus_message_iter_close_container(&variant, &uris);
        dbus_message_iter_close_container(&entry, &variant);
        dbus_message_iter_close_container(&results, &entry);
        dbus_message_iter_close_container(&arguments, &results);
        dbus_connection_send(bus, response, nullptr);
        // Flushing and then sleeping lets the reply and the signal leave before _exit drops the
        // connection.
        dbus_connection_flush(bus);
        std::this_thread::sleep_for(200ms);
        // Only one call is served per process, so each case starts a fresh portal.
        _exit(0);
    }
    _exit(2);
}

// In a process of its own: starts the chooser and writes what came of it
// ("chosen PATH", "cancelled", "none": no chooser) to `report`.
[[noreturn]] void choose(ChooserPurpose purpose, int report) {
    // "none" stays when chooser_start declines: no portal on the bus, and with PATH pointing
    // nowhere no helper program either.
    std::string said = "none";
    if (chooser_start(purpose, "")) {
        said = "running";
        std::string path;
        // 500 polls 10 ms apart bound the wait at about five seconds; a chooser still running then
        // is reported as "running", which matches no case.
        for (int tries = 0; tries < 500 && said == "running"; ++tries) {
            switch (chooser_poll(path)) {
                case ChooserState::running: std::this_thread::sleep_for(10ms); break;
                case ChooserState::chosen: said = "chosen " + path; break;
                case ChooserState::cancelled: said = "cancelled"; break;
            }
        }
    }
    static_cast<void>(write(report, said.data(), said.size()));
    _exit(0);
}

// Reads until end-of-file, so it returns only once every process holding the write end has closed
// it or exited.
std::string read_all(int from) {
    std::string text;
    std::array<char, 256> buffer{};
    ssize_t got = 0;
    while ((got = read(from, buffer.data(), buffer.size())) > 0) {
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    close(from);
    return text;
}

struct Outcome {
    std::string portal_heard;
    std::string chooser_said;
};

// Without an answer no portal is forked, which gives the bus-without-portal case.
Outcome run_chooser(const Bus& bus, ChooserPurpose purpose, const Answer* answer) {
    std::array<int, 2> ready{};
    std::array<int, 2> heard{};
    std::array<int, 2> said{};
    // A failed pipe gives an empty Outcome, which matches no case's expectations.
    if (pipe(ready.data()) != 0 || pipe(heard.data()) != 0 || pipe(said.data()) != 0) {
        return {};
    }
    pid_t portal = -1;
    if (answer != nullptr) {
        portal = fork();
        if (portal == 0) {
            serve_portal(bus.address, *answer, ready[1], heard[1]);
        }
        char c = 0;
        static_cast<void>(read(ready[0], &c, 1));
    }
    close(ready[0]);
    close(ready[1]);
    // The parent closes heard's write end before forking the chooser, so only the portal holds it;
    // with no portal, heard reads "" at once.
    close(heard[1]);
    // The portal child, forked after said was made, also holds said's write end, so chooser_said
    // is complete only once both children have exited.
    const pid_t chooser = fork();
    if (chooser == 0) {
        // The chooser is pointed at the test's bus, and PATH at a folder that does not exist.
        setenv("DBUS_SESSION_BUS_ADDRESS", bus.address.c_str(), 1);
        setenv("PATH", "/nonexistent", 1);  // no zenity, no kdialog
        choose(purpose, said[1]);
    }
    close(said[1]);
    Outcome outcome;
    outcome.chooser_said = read_all(said[0]);
    outcome.portal_heard = read_all(heard[0]);
    waitpid(chooser, nullptr, 0);
    if (portal > 0) {
        waitpid(portal, nullptr, 0);
    }
    return outcome;
}

TEST(WindowChooser, ThePortalsAnswerIsThePathChosen) {
    const Bus bus;
    ASSERT_FALSE(bus.address.empty()) << "dbus-daemon did not start";
    struct Case {
        const char* name;
        ChooserPurpose purpose;
        bool portal;
        Answer answer;
        const char* heard;
        const char* said;
    };
    // The %20 in the first URI comes back as a space; a response of 1 gives "cancelled" even
    // though a URI is sent; without a portal nothing is heard.
    const std::vector<Case> cases = {
        {"a replay opened", ChooserPurpose::open, true,
         Answer{0, "file:///home/someone/my%20drawings/cat.rep"}, "OpenFile ",
         "chosen /home/someone/my drawings/cat.rep"},
        {"a new file named", ChooserPurpose::save, true, Answer{0, "file:///tmp/new.rep"},
         "SaveFile drawing.rep", "chosen /tmp/new.rep"},
        {"the chooser cancelled", ChooserPurpose::open, true, Answer{1, "file:///tmp/x.rep"},
         "OpenFile ", "cancelled"},
        {"no portal on the bus", ChooserPurpose::open, false, Answer{}, "", "none"},
    };
    // The one bus serves every case: each portal has exited, giving up its name, before the next
    // one is forked.
    for (const Case& c : cases) {
        const Outcome outcome = run_chooser(bus, c.purpose, c.portal ? &c.answer : nullptr);
        EXPECT_EQ(outcome.portal_heard, c.heard) << c.name;
        EXPECT_EQ(outcome.chooser_said, c.said) << c.name;
    }
}

TEST(WindowChooser, FileUrisBecomeLocalPaths) {
    struct Case {
        const char* uri;
        const char* path;
    };
    // A "localhost" host is accepted, percent escapes decode to raw bytes (%25 to '%'), a cut-off
    // escape such as "%2" stays as written, and any scheme other than file gives "".
    const std::vector<Case> cases = {
        {"file:///home/a/b.rep", "/home/a/b.rep"},
        {"file://localhost/home/a/b.rep", "/home/a/b.rep"},
        {"file:///tmp/%C3%A9t%C3%A9%20100%25.rep", "/tmp/\xC3\xA9t\xC3\xA9 100%.rep"},
        {"file:///tmp/bad%2", "/tmp/bad%2"},
        {"https://replays.invalid/a.rep", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(path_of_file_uri(c.uri), c.path) << c.uri;
    }
}

}  // namespace
}  // namespace zephyra
