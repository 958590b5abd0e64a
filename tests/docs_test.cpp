// SPDX-License-Identifier: GPL-2.0-or-later
// The help, the guide in docs/ and the manual page tell the same story: every
// row of the option, hotkey and exit-status tables appears in the guide's tables
// and in the manual page the build wrote, as groff renders it for a reader, and
// the page's examples are command lines the program accepts. The documents'
// relative links lead to files and headings that exist.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/exit_statuses.h"
#include "app/licence.h"
#include "app/manual_page.h"
#include "app/options.h"
#include "face/hotkeys.h"
#include "test_support.h"

namespace zephyra {
namespace {

struct CommandOutput {
    int exit_status = -1;
    std::string out;
};

// Runs a shell command of the test's own making; returns what it printed.
CommandOutput run_command(const std::string& command) {
    CommandOutput result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.out.append(buffer, read);
    }
    result.exit_status = pclose(pipe);
    return result;
}

// Runs of spaces and line breaks as one space, so that a row reads the same
// however the renderer filled and justified its lines.
std::string single_spaced(const std::string& text) {
    std::string spaced;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\t';
        if (!blank) {
            spaced += c;
        } else if (!spaced.empty() && spaced.back() != ' ') {
            spaced += ' ';
        }
    }
    return spaced;
}

// The manual page as a reader sees it: plain ASCII from groff, without
// hyphenation (-rHY=0) or bold and underline, single-spaced.
std::string rendered_manual_page() {
    const auto rendered = run_command("groff -man -Tascii -rHY=0 -P-cbou '" +
                                      std::string(ZEPHYRA_MANUAL_PAGE) + "' 2>&1");
    EXPECT_EQ(rendered.exit_status, 0) << "groff (scripts/setup.sh installs groff-base) said:\n"
                                       << rendered.out;
    return single_spaced(rendered.out);
}

struct Row {
    std::string name;
    std::string text;
};

std::vector<Row> option_rows() {
    std::vector<Row> rows;
    for (const Option& option : option_table()) {
        rows.push_back({option_synopsis(option), std::string(option.text)});
    }
    return rows;
}

std::vector<Row> hotkey_rows() {
    std::vector<Row> rows;
    for (const HotkeyRow& hotkey : hotkey_table()) {
        rows.push_back({std::string(hotkey.keys), std::string(hotkey.effect)});
    }
    return rows;
}

std::vector<Row> page_hotkey_rows() {
    std::vector<Row> rows;
    for (const HotkeyRow& hotkey : hotkey_table()) {
        if (!hotkey.page_keys.empty()) {
            rows.push_back({std::string(hotkey.page_keys), std::string(hotkey.effect)});
        }
    }
    return rows;
}

std::vector<Row> exit_status_rows() {
    std::vector<Row> rows;
    for (const ExitStatusRow& exit : exit_status_table()) {
        rows.push_back({std::to_string(exit.status), std::string(exit.when)});
    }
    return rows;
}

std::vector<std::string> table_lines(const std::vector<Row>& rows, bool code_names) {
    std::vector<std::string> lines;
    for (const Row& row : rows) {
        const std::string name = code_names ? "`" + row.name + "`" : row.name;
        lines.push_back("| " + name + " | " + row.text + " |");
    }
    return lines;
}

// Each table lives in the page of the guide that is about it: the options and
// exit statuses with the command line, each face's hotkeys with that face (the
// page's also in the npm package's README, which stands on its own).
TEST(Docs, GuideShowsEveryOptionHotkeyAndExitStatus) {
    const struct {
        const char* page;
        std::vector<std::string> lines;
    } pages[] = {
        {"docs/command-line.md", table_lines(option_rows(), true)},
        {"docs/command-line.md", table_lines(exit_status_rows(), false)},
        {"docs/window.md", table_lines(hotkey_rows(), false)},
        {"docs/page.md", table_lines(page_hotkey_rows(), false)},
        {"web/package/README.md", table_lines(page_hotkey_rows(), false)},
    };
    for (const auto& page : pages) {
        const std::string text = test::read_file(std::string(ZEPHYRA_SOURCE_DIR) + "/" + page.page);
        ASSERT_FALSE(text.empty()) << page.page;
        for (const std::string& line : page.lines) {
            EXPECT_NE(text.find(line), std::string::npos)
                << page.page << " lacks the row: " << line;
        }
    }
}

// The help wraps its rows to fit a terminal of 80 columns; read single-spaced,
// every row is still there whole.
TEST(Docs, HelpShowsEveryRowWithinEightyColumns) {
    std::istringstream lines(help_text());
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LT(line.size(), 80u) << "too wide for a terminal: " << line;
    }
    const std::string help = single_spaced(help_text());
    for (const auto& rows :
         {option_rows(), hotkey_rows(), page_hotkey_rows(), exit_status_rows()}) {
        for (const Row& row : rows) {
            EXPECT_NE(help.find(" " + row.name + " " + row.text), std::string::npos)
                << "--help lacks: " << row.name;
        }
    }
}

TEST(Docs, ManualPageShowsEveryTableRow) {
    const std::string page = rendered_manual_page();
    const struct {
        const char* section;
        std::vector<Row> rows;
    } sections[] = {
        {"OPTIONS", option_rows()},
        {"HOTKEYS", hotkey_rows()},
        {"In the web page", page_hotkey_rows()},
        {"EXIT STATUS", exit_status_rows()},
    };
    for (const auto& section : sections) {
        const std::size_t start = page.find(std::string(" ") + section.section + " ");
        ASSERT_NE(start, std::string::npos) << "no section " << section.section;
        for (const Row& row : section.rows) {
            EXPECT_NE(page.find(" " + row.name + " " + row.text + " ", start), std::string::npos)
                << section.section << " lacks: " << row.name << " " << row.text;
        }
    }
    const std::string version = version_text().substr(0, version_text().find('\n'));
    EXPECT_NE(page.find(version), std::string::npos) << "the page does not name the version";
    const std::size_t copyright = page.find(" COPYRIGHT ");
    ASSERT_NE(copyright, std::string::npos) << "no section COPYRIGHT";
    for (const std::string_view line : LICENCE_NOTICE) {
        EXPECT_NE(page.find(single_spaced(std::string(line)), copyright), std::string::npos)
            << "COPYRIGHT lacks: " << line;
    }
    for (const char* heading : {" NAME ", " SYNOPSIS ", " DESCRIPTION ", " ENVIRONMENT ", " FILES ",
                                " EXAMPLES ", " AUTHORS ", " SEE ALSO "}) {
        EXPECT_NE(page.find(heading), std::string::npos) << "no section" << heading;
    }
}

TEST(Docs, ManualPageRendersWithoutWarnings) {
    const auto checked =
        run_command("groff -man -ww -z '" + std::string(ZEPHYRA_MANUAL_PAGE) + "' 2>&1");
    EXPECT_EQ(checked.exit_status, 0);
    EXPECT_EQ(checked.out, "");
}

// --help's example plays one of the example replays; the manual page shows the
// same command first, for the folder the examples are installed in, and the
// README shows it for the repository's examples/.
TEST(Docs, HelpExampleIsTheManualPagesAndTheReadmes) {
    const ManualExample& example = help_example();
    const std::string installed = example_command(example, ZEPHYRA_EXAMPLES_DIR);
    EXPECT_NE(help_text().find("\n  " + installed + "\n"), std::string::npos) << help_text();
    const std::string page = rendered_manual_page();
    const std::size_t section = page.find(" EXAMPLES ");
    ASSERT_NE(section, std::string::npos);
    EXPECT_EQ(page.find(installed, section), page.find(" zephyra ", section) + 1)
        << "the manual page's first example is not --help's: " << installed;
    const std::string source = ZEPHYRA_SOURCE_DIR;
    const std::string in_repository = example_command(example, "examples");
    EXPECT_NE(test::read_file(source + "/README.md").find(in_repository), std::string::npos)
        << "README lacks --help's example: " << in_repository;
    const std::string replay = in_repository.substr(in_repository.rfind(' ') + 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(source + "/" + replay)) << replay;
}

TEST(Docs, ManualExamplesAreCommandLinesTheProgramAccepts) {
    for (const ManualExample& example : manual_examples()) {
        std::istringstream words{std::string(example.arguments)};
        std::vector<std::string> arguments;
        for (std::string word; words >> word;) {
            arguments.push_back(word);
        }
        const std::vector<std::string_view> views(arguments.begin(), arguments.end());
        const CommandLine line = parse_command_line(views);
        EXPECT_EQ(line.action, CommandAction::run) << example.arguments << ": " << line.error;
        EXPECT_TRUE(line.options.has_replay) << example.arguments;
    }
}

// The Markdown files of the source tree, less build folders (the top's build/
// and any that holds a CMakeCache.txt), installed npm packages and hidden ones.
std::vector<std::filesystem::path> markdown_files(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        if (it->is_directory()) {
            if (name.starts_with('.') || name == "node_modules" || path == root / "build" ||
                fs::exists(path / "CMakeCache.txt")) {
                it.disable_recursion_pending();
            }
        } else if (path.extension() == ".md") {
            files.push_back(path);
        }
    }
    return files;
}

// The lines of a Markdown file outside its fenced blocks.
std::string without_fences(const std::string& text) {
    std::istringstream lines(text);
    std::string kept;
    bool fenced = false;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start != std::string::npos && line.compare(start, 3, "```") == 0) {
            fenced = !fenced;
        } else if (!fenced) {
            kept += line + "\n";
        }
    }
    return kept;
}

// Its prose: without fenced blocks and code spans (a run of backticks up to the
// next run as long), where brackets and parentheses are code, not links.
std::string markdown_prose(const std::string& text) {
    const std::string kept = without_fences(text);
    std::string prose;
    for (std::size_t at = 0; at < kept.size();) {
        if (kept[at] != '`') {
            prose += kept[at++];
            continue;
        }
        const std::size_t run = kept.find_first_not_of('`', at) - at;
        const std::string ticks(run, '`');
        std::size_t close = kept.find(ticks, at + run);
        while (close != std::string::npos && close + run < kept.size() &&
               kept[close + run] == '`') {
            close = kept.find(ticks, kept.find_first_not_of('`', close));
        }
        if (close == std::string::npos) {
            prose += ticks;
            at += run;
        } else {
            at = close + run;
        }
    }
    return prose;
}

// A heading's anchor as code forges make it: lower case, spaces as hyphens,
// other punctuation left out.
std::string heading_anchor(const std::string& heading) {
    std::string anchor;
    for (const char c : heading) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || byte >= 0x80 || c == '-' || c == '_') {
            anchor += static_cast<char>(std::tolower(byte));
        } else if (c == ' ') {
            anchor += '-';
        }
    }
    return anchor;
}

std::set<std::string> heading_anchors(const std::string& text) {
    std::set<std::string> anchors;
    std::istringstream lines(without_fences(text));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t hashes = line.find_first_not_of('#');
        if (hashes == 0 || hashes == std::string::npos || line[hashes] != ' ') {
            continue;
        }
        const std::size_t start = line.find_first_not_of(' ', hashes);
        const std::size_t end = line.find_last_not_of(' ');
        if (start != std::string::npos) {
            anchors.insert(heading_anchor(line.substr(start, end + 1 - start)));
        }
    }
    return anchors;
}

// The targets of the prose's links, [text](target), that lead within the tree.
std::vector<std::string> relative_link_targets(const std::string& prose) {
    std::vector<std::string> targets;
    for (std::size_t at = prose.find("]("); at != std::string::npos;
         at = prose.find("](", at + 2)) {
        const std::size_t start = at + 2;
        const std::size_t end = prose.find_first_of("() \t\n", start);
        if (end == std::string::npos || prose[end] != ')' || end == start) {
            continue;
        }
        const std::string target = prose.substr(start, end - start);
        if (target.find("://") == std::string::npos && !target.starts_with("mailto:")) {
            targets.push_back(target);
        }
    }
    return targets;
}

// What is wrong with a document's link: no file at its path, or no heading of
// that file for its #part; empty when it leads somewhere.
std::string link_fault(const std::filesystem::path& document, const std::string& target) {
    const std::size_t hash = target.find('#');
    const std::string file = target.substr(0, hash);
    const std::filesystem::path path = file.empty() ? document : document.parent_path() / file;
    if (!std::filesystem::exists(path)) {
        return "no such file";
    }
    if (hash != std::string::npos &&
        heading_anchors(test::read_file(path.string())).count(target.substr(hash + 1)) == 0) {
        return "no such heading";
    }
    return "";
}

// Every link of a document to another of the tree, [text](path#heading), leads
// to a file that exists and, where it names one, to a heading of that file.
TEST(Docs, RelativeLinksLeadToFilesAndHeadings) {
    const std::filesystem::path root = ZEPHYRA_SOURCE_DIR;
    const std::vector<std::filesystem::path> documents = markdown_files(root);
    ASSERT_FALSE(documents.empty());
    std::size_t links = 0;
    for (const std::filesystem::path& document : documents) {
        const std::string prose = markdown_prose(test::read_file(document.string()));
        for (const std::string& target : relative_link_targets(prose)) {
            ++links;
            EXPECT_EQ(link_fault(document, target), "")
                << std::filesystem::relative(document, root).string() << ": " << target;
        }
    }
    EXPECT_GT(links, 0u) << "no relative links found: the reading finds none";
}

}  // namespace
}  // namespace zephyra
