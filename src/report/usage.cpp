// --help and the bash completion, written from the options table.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "report/options.h"

namespace kb {

namespace {

constexpr std::size_t kWidth = 79;        // columns of --help
constexpr std::size_t kHelpColumn = 25;   // where an option's help starts

// text's words filled into lines of at most kWidth columns, each after
// `indent`; the first line after `first` (as long as indent).
std::string wrapped(const std::string& text, const std::string& first, const std::string& indent) {
    std::string out = first, line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        at = end + 1;
        // Two blanks in a row, or a leading one, give an empty word; skipping it shrinks runs of
        // blanks to one.
        if (word.empty()) continue;
        // The 1 is the blank before the word. Under an indent of 25, a line of 50 characters still
        // takes a word of 3 (79 columns), while a word of 4 makes 80 and moves down. An empty line
        // takes any word, so an overlong one sticks out instead of being cut.
        if (!line.empty() && indent.size() + line.size() + 1 + word.size() > kWidth) {
            out += line + "\n" + indent;
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
    }
    return out + line + "\n";
}

std::string label(const OptionEntry& e) {
    std::string text = std::string("--") + e.name;
    if (e.value) text.append(" ").append(e.value);
    return text;
}

// help and version stand alone; report and optimise choose the modes.
bool standsAlone(const OptionEntry& e) { return e.modes == kEveryMode && !e.value; }
bool choosesMode(const OptionEntry& e) {
    for (const char* name : {"report", "optimise", "decide", "sensitivity"})
        if (std::string(e.name) == name) return true;
    return false;
}

// One synopsis line: head, then [--option VALUE] of the mode's options.
std::string synopsis(const char* lead, const std::string& head, unsigned mode) {
    std::string words;
    // The bracketed labels are strung together first and broken into lines below. The loop splits
    // at the "] " that ends each, so a label must not contain it.
    for (const OptionEntry& e : OptionTable())
        if ((e.modes & mode) && !standsAlone(e) && !choosesMode(e)) words.append("[").append(label(e)).append("] ");
    words += "[FILE]";
    // Options stay whole on a line: their blanks are not breaks.
    std::string out, line;
    // For the first synopsis this is 7 + 12 + 1 = 20, which leaves 59 columns for options;
    // continuation lines start after 29 and have 50.
    std::size_t start = std::strlen(lead) + head.size() + 1;  // where the line's words start
    out = lead + head + " ";
    // Continued under the report's first option.
    const std::string indent(std::string("       kelbrosanter --report ").size(), ' ');
    std::size_t at = 0;
    while (at < words.size()) {
        const std::size_t close = words.find("] ", at);
        const std::size_t end = close == std::string::npos ? words.size() : close + 1;
        const std::string word = words.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && start + line.size() + 1 + word.size() > kWidth) {
            out += line + "\n" + indent;
            line.clear();
            // From here on the line begins after indent instead of the head, so the width check
            // needs the new start: with --optimise L it falls from 42 to 29.
            start = indent.size();
        }
        if (!line.empty()) line += ' ';
        line += word;
    }
    return out + line + "\n";
}

// The options of the reports of their own stand in groups, by the first
// such report they apply to.
unsigned groupOf(const OptionEntry& e) {
    if (e.modes & (kScreenMode | kReportMode)) return 0;
    // Complement plus 1 shares just the lowest set bit with modes: 12 (binary 1100) gives 4.
    return e.modes & (~e.modes + 1);  // the lowest mode
}

std::string usage() {
    std::string out = synopsis("Usage: ", "kelbrosanter", kScreenMode);
    out += synopsis("       ", "kelbrosanter --report", kReportMode);
    out += synopsis("       ", "kelbrosanter --report --optimise L", kOptimiseMode);
    out += synopsis("       ", "kelbrosanter --report --decide", kDecideMode);
    out += synopsis("       ", "kelbrosanter --report --sensitivity L", kSensitivityMode);
    out += "       kelbrosanter --help | --version\n\n";
    out += wrapped("Without --report the full-screen program starts; FILE names the parameter file (default "
                   "KELBROSA.INF in the current directory; with --report, - reads it from standard input).",
                   "", "");
    const OptionEntry* previous = nullptr;
    for (const OptionEntry& e : OptionTable()) {
        // Neighbours alone are compared, so the entries of one group must stand together in the
        // table, or blank lines would split the group.
        if (!previous || groupOf(e) != groupOf(*previous)) out += "\n";
        std::string first = label(e);
        const std::string indent(kHelpColumn, ' ');
        // Label and help are parted by at least two blanks: a label of 23 characters is padded to
        // 25, one of 24 gets a line of its own. Either way the help starts after 25 columns, which
        // wrapped() relies on when it counts.
        first = first.size() + 2 > kHelpColumn ? first + "\n" + indent : first + std::string(kHelpColumn - first.size(), ' ');
        out += wrapped(e.help, first, indent);
        previous = &e;
    }
    return out + "\nOptions that take a value accept --option=VALUE as well.\n";
}

}  // namespace

const char* UsageText() {
    // Built on the first call and kept until the program ends, so the pointer stays valid and the
    // caller must not free it.
    static const std::string text = usage();
    return text.c_str();
}

std::string BashCompletion() {
    std::string options, cases, files, quiet;
    for (const OptionEntry& e : OptionTable()) {
        const std::string name = std::string("--") + e.name;
        options += (options.empty() ? "" : " ") + name;
        if (!e.value) continue;
        // An option with a value goes into one list: file names, fixed words, or nothing to offer.
        // A file value wins over words. The words stand between single quotes in the script, so
        // they must not contain one.
        if (e.fileValue)
            files += (files.empty() ? "" : "|") + name;
        else if (e.words)
            cases += "        " + name + ") words='" + e.words() + "' ;;\n";
        else
            quiet += (quiet.empty() ? "" : "|") + name;
    }
    std::string s;
    s += "# bash completion for kelbrosanter (written by the build from the program's options)\n";
    s += "_kelbrosanter() {\n";
    s += "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} prefix= words=\n";
    s += "    # --option=VALUE: bash splits the word at \"=\" (see COMP_WORDBREAKS) or keeps it whole.\n";
    // When bash splits at "=", the cursor may be on the "=" itself and prev already is the option;
    // once a value has been begun, the option lies two words back.
    s += "    if [[ $cur == = ]]; then\n";
    s += "        cur=\n";
    s += "    elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then\n";
    s += "        prev=${COMP_WORDS[COMP_CWORD-2]}\n";
    s += "    elif [[ $cur == --*=* ]]; then\n";
    // cur is set last because prev and prefix are cut from its old value. A word kept whole is
    // also replaced whole, so prefix must go back in front of the candidates.
    s += "        prev=${cur%%=*} prefix=${cur%%=*}= cur=${cur#*=}\n";
    s += "    fi\n";
    s += "    case $prev in\n";
    s += cases;
    // With no such options the pattern would be a bare ")", a syntax error in bash, so the branch
    // is left out.
    if (!files.empty())
        s += "        " + files +
             ")\n            COMPREPLY=($(compgen -f -- \"$cur\")); compopt -o filenames 2>/dev/null\n"
             "            [ -n \"$prefix\" ] && COMPREPLY=(\"${COMPREPLY[@]/#/$prefix}\"); return ;;\n";
    if (!quiet.empty()) s += "        " + quiet + ") return ;;\n";
    s += "    esac\n";
    s += "    if [ -n \"$words\" ]; then\n";
    s += "        COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n";
    s += "        [ -n \"$prefix\" ] && COMPREPLY=(\"${COMPREPLY[@]/#/$prefix}\")\n";
    s += "        return\n";
    s += "    fi\n";
    s += "    if [[ $cur == -* ]]; then\n";
    s += "        COMPREPLY=($(compgen -W '" + options + "' -- \"$cur\"))\n";
    s += "        return\n";
    s += "    fi\n";
    // Whatever is neither a value nor begins with "-" is completed as the FILE argument.
    s += "    COMPREPLY=($(compgen -f -- \"$cur\"))\n";
    s += "    compopt -o filenames 2>/dev/null\n";
    s += "}\n";
    s += "complete -F _kelbrosanter kelbrosanter\n";
    return s;
}

}  // namespace kb
