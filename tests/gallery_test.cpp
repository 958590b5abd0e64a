// SPDX-License-Identifier: GPL-2.0-or-later
// zephyra --gallery, run as installed: a copy of the program in bin/ beside
// share/zephyra/web with stand-ins for the player's files, so that the gallery
// finds them as an installed program does (the page's own build is tested in
// the browser). Each case builds a small site and reads what it wrote.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "gallery/gallery_entry.h"
#include "test_support.h"

namespace zephyra::test {
namespace {

namespace fs = std::filesystem;

// Builds, once per test process through the static's initialiser, a folder under temp_dir() laid
// out as an installed program. The built binary and the zephyra-media.so beside it go into bin/.
// share/zephyra/web gets zephyra.mjs, zephyra.wasm and gallery.js, each holding only "// " and its
// own name. Every run reuses this folder, so a site's player files can be checked against those
// exact bytes.
const fs::path& installed_root() {
    static const fs::path root = [] {
        const fs::path place = fs::path(temp_dir()) / "installed";
        fs::create_directories(place / "bin");
        fs::create_directories(place / "share" / "zephyra" / "web");
        const fs::path binary = ZEPHYRA_BINARY;
        fs::copy_file(binary, place / "bin" / "zephyra");
        fs::copy_file(binary.parent_path() / "zephyra-media.so",
                      place / "bin" / "zephyra-media.so");
        for (const char* name : {"zephyra.mjs", "zephyra.wasm", "gallery.js"}) {
            file_in((place / "share" / "zephyra" / "web").string(), name,
                    std::string("// ") + name);
        }
        return place;
    }();
    return root;
}

// Runs the installed copy with `arguments` in a forked child and returns its exit status and its
// stderr text. The child sends stderr to a file and builds a null-terminated argv, with the
// binary's path first, from writable copies of the words, since execv takes char*. If the redirect
// fails or execv returns, the child exits with 127.
ProcessResult run_installed(const std::vector<std::string>& arguments) {
    // One fixed path, overwritten by each run.
    const std::string err_path = (fs::path(temp_dir()) / "gallery-stderr").string();
    std::string binary = (installed_root() / "bin" / "zephyra").string();
    const pid_t pid = fork();
    if (pid == 0) {
        std::FILE* err = std::freopen(err_path.c_str(), "w", stderr);
        std::vector<std::string> words = arguments;
        std::vector<char*> argv = {binary.data()};
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        if (err != nullptr) {
            execv(binary.c_str(), argv.data());
        }
        // _exit skips the exit handlers and stdio flushing the child inherited from the test
        // process.
        _exit(127);
    }
    ProcessResult result;
    result.exit_status = exit_status_of(pid);
    result.err = read_file(err_path);
    return result;
}

std::string example(const std::string& name) {
    return std::string(ZEPHYRA_SOURCE_DIR) + "/examples/" + name;
}

// Every file of the site by its path in it, with its bytes.
std::map<std::string, std::string> site_files(const fs::path& site) {
    std::map<std::string, std::string> files;
    // Keys are relative to `site`, so two sites built in different folders compare equal when
    // their contents do. Folders themselves are left out.
    for (const auto& item : fs::recursive_directory_iterator(site)) {
        if (item.is_regular_file()) {
            files[fs::relative(item.path(), site).string()] = read_file(item.path().string());
        }
    }
    return files;
}

// Offers only the replay itself for download; `rest` (options and replay paths) follows.
std::vector<std::string> gallery_command(const fs::path& site, std::vector<std::string> rest) {
    std::vector<std::string> words = {"--gallery", site.string(), "--downloads", "replay"};
    words.insert(words.end(), rest.begin(), rest.end());
    return words;
}

// Three replays: an example, a copy of circles.rep under a name that begins with '-' and holds
// HTML's special characters, and a path that does not exist. The two readable ones are rendered
// and the run ends with 1. The missing one is listed in the index with its reason.
TEST(Gallery, BuildsEveryReadableReplayAndSaysWhyOthersFailed) {
    const fs::path folder = fresh_folder("gallery-build");
    // The leading '-' checks that the name is taken as a replay, not an option. <, >, & and the
    // quotes check escaping in the pages.
    const std::string odd =
        file_in(folder.string(), "-a<b> & 'c'.rep", read_file(example("circles.rep")));
    const fs::path site = folder / "site";
    const ProcessResult result = run_installed(
        {"--gallery", site.string(), "--title", "Ours <&>", "--downloads", "replay,gif", "--jobs",
         "2", example("freehand.rep"), odd, (folder / "missing.rep").string()});
    EXPECT_EQ(result.exit_status, 1) << result.err;
    EXPECT_NE(result.err.find("3 replays, 2 rendered, 0 unchanged, 1 failed"), std::string::npos)
        << result.err;
    const std::map<std::string, std::string> files = site_files(site);
    const std::string index = files.at("index.html");
    // The title is HTML-escaped: <&> becomes &lt;&amp;&gt;.
    EXPECT_NE(index.find("<h1>Ours &lt;&amp;&gt;</h1>"), std::string::npos);
    EXPECT_NE(index.find(">-a&lt;b&gt; &amp; 'c'.rep<"), std::string::npos);
    EXPECT_EQ(index.find("a<b>"), std::string::npos);
    EXPECT_NE(index.find("missing.rep</span><p class=\"facts\">cannot read it: No such file"),
              std::string::npos);
    // The index is ordered by name: '-' (0x2D) sorts before 'f', so the odd name comes first.
    EXPECT_LT(index.find("-a&lt;b"), index.find("freehand.rep"));  // sorted by name
    // Page name traced from the odd name: '<', '>', each space, '&' and each '\'' become '-',
    // giving -a-b-----c-, with .html in place of .rep.
    const std::string page = files.at("play/-a-b-----c-.html");
    EXPECT_NE(page.find("<h1>-a&lt;b&gt; &amp; 'c'.rep</h1>"), std::string::npos);
    EXPECT_NE(page.find("src=\"../player/zephyra.mjs\""), std::string::npos);
    // The site's player files are the ones under share/zephyra/web, byte for byte.
    EXPECT_EQ(files.at("player/zephyra.wasm"), "// zephyra.wasm");
    std::size_t previews = 0;
    std::size_t gifs = 0;
    // There are two rendered replays and --downloads replay,gif, so there is one WebP preview and
    // one GIF each. A WebP file is a RIFF file with WEBP at bytes 8 to 11; a GIF starts with
    // GIF89a.
    for (const auto& [path, bytes] : files) {
        if (path.ends_with("-preview.webp")) {
            ++previews;
            EXPECT_EQ(bytes.substr(8, 4), "WEBP") << path;
            EXPECT_LT(bytes.size(), 400'000U) << path;
        }
        if (path.ends_with(".gif")) {
            ++gifs;
            EXPECT_EQ(bytes.substr(0, 6), "GIF89a") << path;
        }
    }
    EXPECT_EQ(previews, 2U);
    EXPECT_EQ(gifs, 2U);
    // The 32 characters after the first "media/" in the page name its media folder. That folder
    // holds the replay under its page name plus .rep, with circles.rep's bytes.
    EXPECT_EQ(files.at("media/" + page.substr(page.find("media/") + 6, 32) + "/-a-b-----c-.rep"),
              read_file(example("circles.rep")));
}

// Builds the same three replays with --jobs 1 into site1 and --jobs 2 into site2. Every path and
// byte must match, so the output does not depend on the number of jobs.
TEST(Gallery, IsTheSameBytesWhateverTheJobs) {
    const fs::path folder = fresh_folder("gallery-jobs");
    std::map<std::string, std::string> sites[2];
    for (int jobs = 1; jobs <= 2; ++jobs) {
        const fs::path site = folder / ("site" + std::to_string(jobs));
        const ProcessResult result = run_installed(
            gallery_command(site, {"--jobs", std::to_string(jobs), example("circles.rep"),
                                   example("freehand.rep"), example("fans.rep")}));
        ASSERT_EQ(result.exit_status, 0) << result.err;
        sites[jobs - 1] = site_files(site);
    }
    EXPECT_EQ(sites[0], sites[1]);
}

// Builds one.rep and two.rep and notes each file's write time. It then gives two.rep the bytes of
// fans.rep and builds again into the same site. Only two.rep may be rendered again. one.rep's
// files and the player stay untouched, the old media of two.rep is dropped, and the index is
// rewritten.
TEST(Gallery, RebuildRendersOnlyTheReplayThatChanged) {
    const fs::path folder = fresh_folder("gallery-again");
    const std::string one = file_in(folder.string(), "one.rep", read_file(example("circles.rep")));
    const std::string two = file_in(folder.string(), "two.rep", read_file(example("freehand.rep")));
    const fs::path site = folder / "site";
    ASSERT_EQ(run_installed(gallery_command(site, {one, two})).exit_status, 0);
    const std::map<std::string, std::string> before = site_files(site);
    std::map<std::string, fs::file_time_type> times;
    for (const auto& [path, bytes] : before) {
        times[path] = fs::last_write_time(site / path);
    }
    file_in(folder.string(), "two.rep", read_file(example("fans.rep")));
    const ProcessResult again = run_installed(gallery_command(site, {one, two}));
    ASSERT_EQ(again.exit_status, 0) << again.err;
    EXPECT_NE(again.err.find("2 replays, 1 rendered, 1 unchanged, 0 failed"), std::string::npos)
        << again.err;
    const std::map<std::string, std::string> after = site_files(site);
    for (const auto& [path, bytes] : before) {
        // Any path holding "one" (its page, its media) and every player file keep their write
        // time, so none was written again.
        if (path.find("one") != std::string::npos || path.starts_with("player/")) {
            EXPECT_EQ(fs::last_write_time(site / path), times[path]) << path << " was rewritten";
        }
        // No old media path of two.rep survives. The new two.rep is found under media below, so it
        // sits in a different folder.
        if (path.starts_with("media/") && path.find("/two") != std::string::npos) {
            EXPECT_FALSE(after.contains(path)) << path << " of the old two.rep is left";
        }
    }
    const std::string page = after.at("play/two.html");
    const std::string media = "media/" + page.substr(page.find("media/") + 6, 32);
    EXPECT_EQ(after.at(media + "/two.rep"), read_file(example("fans.rep")));
    EXPECT_TRUE(after.contains(media + "/two-preview.webp"));
    EXPECT_NE(after.at("index.html"), before.at("index.html"));
}

// A folder holding a file the gallery did not make is refused with status 1, and no index is
// written there. With --force the gallery is built there, and the file is kept as it was.
TEST(Gallery, RefusesAFolderThatIsNotAGalleryUnlessForced) {
    const fs::path folder = fresh_folder("gallery-foreign");
    const fs::path site = folder / "site";
    fs::create_directories(site);
    file_in(site.string(), "notes.txt", "mine");
    const ProcessResult refused = run_installed(gallery_command(site, {example("circles.rep")}));
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_NE(refused.err.find("will not make a gallery in"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(site / "index.html"));
    const ProcessResult forced =
        run_installed(gallery_command(site, {"--force", example("circles.rep")}));
    EXPECT_EQ(forced.exit_status, 0) << forced.err;
    EXPECT_EQ(read_file((site / "notes.txt").string()), "mine");
    EXPECT_TRUE(fs::exists(site / "index.html"));
}

// liveliest_stretch takes the longest drawing chapter that starts within the replay's passes and
// cuts it to PREVIEW_PASSES. Traced: the circle at 41..200 beats the line at 11..40. Auto-draw
// from 31 in a 30-pass replay loses to the box at 6..30. Auto-draw from 21 in a 300-pass replay
// beats the line at 1..20. With only a start chapter, the stretch is 1..40.
TEST(Gallery, PreviewLoopsTheLongestDrawingChapterWithinTheReplay) {
    const auto chapter = [](std::uint64_t first, std::uint64_t last, ChapterKind kind) {
        return Chapter{first, last, kind, {}};
    };
    struct Case {
        const char* name;
        std::vector<Chapter> chapters;
        std::uint64_t replay_passes;
        PassStretch expected;
    };
    const std::vector<Case> cases = {
        {"the circle, cut to the preview's length",
         {chapter(1, 10, ChapterKind::start), chapter(11, 40, ChapterKind::line),
          chapter(41, 200, ChapterKind::circle)},
         200,
         {41, 41 + PREVIEW_PASSES - 1}},
        {"auto-draw after the replay's end does not count",
         {chapter(1, 5, ChapterKind::start), chapter(6, 30, ChapterKind::box),
          chapter(31, CHAPTER_RUNS_ON, ChapterKind::auto_draw)},
         30,
         {6, 30}},
        {"auto-draw recorded in the replay does",
         {chapter(1, 20, ChapterKind::line), chapter(21, CHAPTER_RUNS_ON, ChapterKind::auto_draw)},
         300,
         {21, 21 + PREVIEW_PASSES - 1}},
        {"nothing drawn: from the start", {chapter(1, 40, ChapterKind::start)}, 40, {1, 40}},
    };
    for (const Case& c : cases) {
        const PassStretch stretch = liveliest_stretch(c.chapters, c.replay_passes);
        EXPECT_EQ(stretch.first, c.expected.first) << c.name;
        EXPECT_EQ(stretch.last, c.expected.last) << c.name;
    }
}

// Takes slugs straight from gallery_entries. The names are chosen so that slugs could meet: a
// space against a '-', a name already numbered like a duplicate, a leading dot, and UTF-8 letters.
// Each slug may use only lowercase letters, digits, '.', '-' and '_', must not start with '.', and
// must differ from all others.
TEST(Gallery, PageNamesAreSafeAndUnique) {
    const fs::path folder = fresh_folder("gallery-names");
    GalleryRequest request;
    for (const char* name :
         {"a b.rep", "a-b.rep", "a-b-2.rep", ".hidden.rep", "\xc3\xa9t\xc3\xa9.rep"}) {
        request.replays.push_back(file_in(folder.string(), name, "L"));
    }
    std::set<std::string> slugs;
    for (const GalleryEntry& entry : gallery_entries(request)) {
        EXPECT_EQ(entry.slug.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789.-_"),
                  std::string::npos)
            << entry.slug;
        EXPECT_NE(entry.slug.front(), '.') << entry.slug;
        EXPECT_TRUE(slugs.insert(entry.slug).second) << entry.slug << " twice";
    }
}

// Each line is refused with exit status 2 and its message. The cases are: no replay, --export
// alongside, --title or --jobs without --gallery, jobs 0 (outside 1 to 256), and an unknown
// download kind.
TEST(Gallery, CommandLinesThatCannotMakeOne) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--gallery", "site"}, "--gallery needs one or more replay files"},
        {{"--gallery", "site", "--export", "x.gif", "a.rep"},
         "--gallery and --export do not go together"},
        {{"--title", "T", "a.rep"}, "--title goes with --gallery"},
        {{"--jobs", "2", "--headless", "a.rep"}, "--jobs goes with --gallery"},
        {{"--gallery", "site", "--jobs", "0", "a.rep"}, "--jobs needs a number from 1 to 256"},
        {{"--gallery", "site", "--downloads", "gif,png", "a.rep"},
         "--downloads needs none or a list of replay, gif, webp, mp4 and webm, not 'gif,png'"},
    };
    for (const Case& c : cases) {
        const ProcessResult result = run_zephyra(c.arguments);
        EXPECT_EQ(result.exit_status, 2) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

}  // namespace
}  // namespace zephyra::test
