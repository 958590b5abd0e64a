// SPDX-License-Identifier: GPL-2.0-or-later
// A build tool, not part of the program: writes both sides of what the engine
// and the page share from the one table of backends/browser/page_interface.h.
// Usage: write_page_interface MODULE DECLARATIONS EXPORTS HEADER
//   MODULE        the page's ES module 'zephyra-interface': the constants
//   DECLARATIONS  the types of that module and of the engine's loader
//                 ('zephyra-engine'), its entry points among them
//   EXPORTS       the functions the engine exports, one a line, for the link
//   HEADER        the entry points' declarations, which their definitions match
// The browser build runs it (under node) before it compiles the entry points.
#include <cstdio>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "backends/browser/page_interface.h"

namespace {

using namespace zephyra;

constexpr std::string_view WRITTEN_BY =
    "// SPDX-License-Identifier: GPL-2.0-or-later\n"
    "// Written by the build (write_page_interface) from "
    "src/backends/browser/page_interface.h: do not edit.\n";

// page_width -> pageWidth, as the page names its parameters.
std::string camel_case(std::string_view name) {
    std::string out;
    bool upper = false;
    for (const char c : name) {
        if (c == '_') {
            upper = true;
        } else {
            out += upper ? static_cast<char>(c - 'a' + 'A') : c;
            upper = false;
        }
    }
    return out;
}

std::string_view c_type(PageType type) {
    switch (type) {
        case PageType::none: return "void";
        case PageType::integer: return "int";
        case PageType::number: return "double";
        case PageType::text: return "const char*";
        case PageType::bytes: return "const std::uint8_t*";
        case PageType::numbers: return "const double*";
        case PageType::buffer: return "char*";
    }
    return "void";
}

// Numbers and addresses alike are numbers to the page.
std::string_view ts_type(PageType type) { return type == PageType::none ? "void" : "number"; }

// A constant's value as JavaScript writes it.
std::string literal(const PageConstant& constant) {
    if (const auto* number = std::get_if<std::int64_t>(&constant.value)) {
        return std::to_string(*number);
    }
    std::string out = "'";
    for (const char c : std::get<std::string_view>(constant.value)) {
        out += (c == '\'' || c == '\\') ? std::string{'\\', c} : std::string{c};
    }
    return out + "'";
}

void write_module(std::ostream& out) {
    out << WRITTEN_BY;
    for (const PageConstant& constant : PAGE_CONSTANTS) {
        out << "export const " << constant.name << " = " << literal(constant) << ";\n";
    }
}

void write_loader_types(std::ostream& out) {
    out << "declare module 'zephyra-engine' {\n"
           "  // One instance of the engine: its heap and its entry points.\n"
           "  export interface EngineModule {\n"
           "    HEAPU8: Uint8Array;\n";
    for (const PageEntry& entry : PAGE_ENTRIES) {
        out << "    _" << entry.name << '(';
        for (std::size_t i = 0; i < entry.count; ++i) {
            out << (i == 0 ? "" : ", ") << camel_case(entry.parameters[i].name) << ": "
                << ts_type(entry.parameters[i].type);
        }
        out << "): " << ts_type(entry.result) << ";\n";
    }
    out << "  }\n\n"
           "  // What an instance is made with: `zephyraPlayer` is what the engine's\n"
           "  // requests go to (src/backends/browser/browser_page.js).\n"
           "  export interface EngineSettings {\n"
           "    zephyraPlayer: unknown;\n"
           "    locateFile(path: string): string;\n"
           "    print(text: string): void;\n"
           "    printErr(text: string): void;\n"
           "    onAbort(): void;\n"
           "  }\n\n"
           "  // The loader's one export (MODULARIZE, EXPORT_ES6) makes an instance.\n"
           "  export default function createZephyraModule(settings: EngineSettings):\n"
           "      Promise<EngineModule>;\n"
           "}\n";
}

void write_declarations(std::ostream& out) {
    out << WRITTEN_BY << "declare module 'zephyra-interface' {\n";
    for (const PageConstant& constant : PAGE_CONSTANTS) {
        out << "  /** " << constant.meaning << " */\n"
            << "  export const " << constant.name << " = " << literal(constant) << ";\n";
    }
    out << "}\n\n";
    write_loader_types(out);
}

void write_exports(std::ostream& out) {
    out << "_main\n";
    for (const PageEntry& entry : PAGE_ENTRIES) {
        out << '_' << entry.name << '\n';
    }
}

void write_header(std::ostream& out) {
    out << WRITTEN_BY
        << "#pragma once\n\n"
           "#include <cstdint>\n\n"
           "extern \"C\" {\n";
    for (const PageEntry& entry : PAGE_ENTRIES) {
        out << c_type(entry.result) << ' ' << entry.name << '(';
        for (std::size_t i = 0; i < entry.count; ++i) {
            out << (i == 0 ? "" : ", ") << c_type(entry.parameters[i].type) << ' '
                << entry.parameters[i].name;
        }
        out << ");\n";
    }
    out << "}\n";
}

bool write_file(const char* path, const std::function<void(std::ostream&)>& write) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    write(out);
    out.close();
    if (!out) {
        std::fprintf(stderr, "write_page_interface: cannot write '%s'\n", path);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fputs("usage: write_page_interface MODULE DECLARATIONS EXPORTS HEADER\n", stderr);
        return 2;
    }
    const bool written = write_file(argv[1], write_module) &&
                         write_file(argv[2], write_declarations) &&
                         write_file(argv[3], write_exports) && write_file(argv[4], write_header);
    return written ? 0 : 1;
}
