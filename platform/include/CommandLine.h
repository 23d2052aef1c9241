/// @file
/// The command line as WinMain receives it: one string, the program's name
/// left out, arguments separated by blanks and quoted by the platform's rules.
#pragma once

#include <string>
#include <vector>

/// Joins arguments into one command line that CommandLineToArgs splits back
/// into the same arguments, whatever they hold.
inline std::string ArgsToCommandLine(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& arg : args) {
        if (!line.empty()) line += ' ';
        if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
            line += arg;
            continue;
        }
        line += '"';
        std::size_t backslashes = 0;
        for (char c : arg) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            // Backslashes are literal unless a quote follows them; then each
            // one is doubled and the quote escaped.
            line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
            line += c;
            backslashes = 0;
        }
        line.append(2 * backslashes, '\\');  // before the closing quote
        line += '"';
    }
    return line;
}

/// Splits a command line into arguments: blanks separate them outside
/// quotes; 2n backslashes and a quote give n backslashes and open or close a
/// quoted part, 2n+1 and a quote give n and a literal quote; inside a quoted
/// part two quotes give one. A null line has no arguments.
inline std::vector<std::string> CommandLineToArgs(const char* line) {
    std::vector<std::string> args;
    if (!line) return args;
    const std::string s(line);
    std::size_t i = 0;
    while (true) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i >= s.size()) break;
        std::string arg;
        bool quoted = false;
        while (i < s.size() && (quoted || (s[i] != ' ' && s[i] != '\t'))) {
            if (s[i] == '\\') {
                std::size_t n = 0;
                while (i < s.size() && s[i] == '\\') ++n, ++i;
                if (i < s.size() && s[i] == '"') {
                    arg.append(n / 2, '\\');
                    if (n % 2) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    arg.append(n, '\\');
                }
            } else if (s[i] == '"') {
                if (quoted && i + 1 < s.size() && s[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                arg += s[i++];
            }
        }
        args.push_back(std::move(arg));
    }
    return args;
}
