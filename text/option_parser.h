// The one engine both command-line tools read their options with: a table
// of rows, each naming an option, the values it takes and what it does with
// them, drives the parsing, the messages for an unknown option or a missing
// value, and the option lines of --help. Each tool declares its rows; the
// rules of its values (counts, positive numbers) are option_value.h's.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "text/abridged.h"
#include "text/option_value.h"

// What an option takes after its name.
enum class TOptionValues {
    None,             // a flag
    One,              // the next argument, verbatim, so that "-0,5", "" or "-x" pass through
    OneAndFollowing,  // the next argument and every one after it up to the next "--" word
};

template <class TOptions>
struct TOptionRow {
    // As the usage line and --help show it: "--passes N".
    std::string Synopsis;
    // What it does, as --help shows it; the manual page's cell says the same
    // with code marks around the names.
    std::string Meaning;
    // The arguments that name it: its first word, or more ("--help", "-h").
    std::vector<std::string> Names;
    TOptionValues Values = TOptionValues::One;
    // Which of the tool's commands take it, a bit each (a tool of one command
    // leaves it at 1).
    unsigned Commands = 1;
    // Reads the values (none for a flag) into the options, or throws
    // OptionError naming `name` and saying why.
    std::function<void(TOptions& options, const std::string& name, const std::vector<std::string>& values)> Take;
};

// The first word of a synopsis: the option's name.
std::string OptionName(const std::string& synopsis);

// Reads `args` into `options` by the rows that `command` takes, in the order
// given. Throws OptionError "unknown option 'ARG'" (a long ARG abridged) or "NAME needs a value",
// or what a row's Take throws.
template <class TOptions>
void ReadOptions(const std::vector<TOptionRow<TOptions>>& rows, const std::vector<std::string>& args, TOptions& options,
                 unsigned command = 1)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        const TOptionRow<TOptions>* row = nullptr;
        for (const TOptionRow<TOptions>& r : rows)
            for (const std::string& n : r.Names)
                if (n == name && (r.Commands & command) != 0) row = &r;
        if (!row) throw OptionError("unknown option '" + Abridged(name) + "'");
        std::vector<std::string> values;
        if (row->Values != TOptionValues::None) {
            if (i + 1 >= args.size()) throw OptionError(name + " needs a value");
            values.push_back(args[++i]);
        }
        if (row->Values == TOptionValues::OneAndFollowing)
            while (i + 1 < args.size() && !args[i + 1].starts_with("--")) values.push_back(args[++i]);
        row->Take(options, name, values);
    }
}

// An option's lines in --help: the synopsis, then the meaning from
// `meaningColumn` on, broken at blanks before `lineWidth` (code marks
// shown as quotes, as a terminal shows them).
std::string OptionHelpLines(const std::string& synopsis, const std::string& meaning, std::size_t meaningColumn,
                            std::size_t lineWidth);
