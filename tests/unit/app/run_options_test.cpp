// The command line's one table against what reads it and what tells of it: the parser takes every option
// (and refuses a value it cannot take), --help shows every one, and the README and the man page name them
// all.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "app/run_options.h"

namespace {

std::string sourceFile(const std::string& rel) {
    std::ifstream in(std::string(NV_SOURCE_DIR) + "/" + rel);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool parse(std::vector<std::string> args, RunOptions& o) {
    args.insert(args.begin(), "novavanguard");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    std::string error;
    return ParseRunOptions(static_cast<int>(argv.size()), argv.data(), o, &error);
}

// A value each kind of placeholder takes.
std::string sampleValue(const char* placeholder) {
    return std::string(placeholder) == "N" ? "7" : "some-file";
}

TEST(RunOptions, EveryOptionParsesAndTakesEffect) {
    for (const RunOption& option : RunOptionTable()) {
        SCOPED_TRACE(option.Name);
        for (const char* spelling : {option.Name, option.Alias}) {
            if (!spelling) continue;
            RunOptions o;
            std::vector<std::string> args{spelling};
            if (option.Value) args.push_back(sampleValue(option.Value));
            EXPECT_TRUE(parse(args, o)) << spelling;
            EXPECT_FALSE(o == RunOptions{}) << spelling << " changes nothing";
            if (!option.Value) continue;
            RunOptions cut;
            EXPECT_FALSE(parse({spelling}, cut)) << spelling << " without its value";
        }
    }
    // No two options set the same thing (a row copied without its field changed).
    std::vector<std::pair<const char*, RunOptions>> effects;
    for (const RunOption& option : RunOptionTable()) {
        RunOptions o;
        std::vector<std::string> args{option.Name};
        if (option.Value) args.push_back(sampleValue(option.Value));
        parse(args, o);
        for (const auto& [other, effect] : effects)
            EXPECT_FALSE(effect == o) << option.Name << " does what " << other << " does";
        effects.emplace_back(option.Name, o);
    }
    RunOptions o;
    EXPECT_TRUE(parse({"--headless", "game.nvr"}, o));
    EXPECT_EQ(o.replay, "game.nvr") << "a file named on its own is a replay to play";
    EXPECT_FALSE(parse({"other.nvr"}, o)) << "only one";
    EXPECT_FALSE(parse({"--no-such-option"}, o));
    EXPECT_FALSE(parse({"--frames", "0"}, o)) << "a number out of range";
    EXPECT_FALSE(parse({"--seed", "12x"}, o)) << "a number with a tail";
}

TEST(RunOptions, HelpShowsEveryOptionWithItsValue) {
    const std::string usage = UsageText();
    for (const RunOption& option : RunOptionTable()) {
        const std::string shown = option.Value ? std::string(option.Name) + " " + option.Value : option.Name;
        EXPECT_NE(usage.find("  " + shown + " "), std::string::npos) << option.Name;
        EXPECT_EQ(usage.find("[" + shown + "]") != std::string::npos, option.InSynopsis) << option.Name;
    }
}

// The man page writes "--max-fps" as "\-\-max\-fps".
std::string roff(const std::string& name) {
    std::string out;
    for (char c : name)
        out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

TEST(RunOptions, ReadmeAndManPageNameEveryOptionAndNoOther) {
    const std::string readme = sourceFile("README.md"), man = sourceFile("packaging/novavanguard.6");
    ASSERT_FALSE(readme.empty());
    ASSERT_FALSE(man.empty());
    const size_t synopsisAt = man.find(".SH SYNOPSIS");
    ASSERT_NE(synopsisAt, std::string::npos);
    const std::string synopsis = man.substr(synopsisAt, man.find(".SH", synopsisAt + 1) - synopsisAt);
    std::set<std::string> names;
    for (const RunOption& option : RunOptionTable()) {
        if (option.Name[0] != '-') continue; // a file named on its own
        names.insert(option.Name);
        EXPECT_NE(readme.find("`" + std::string(option.Name)), std::string::npos)
            << "README: " << option.Name;
        const std::string inMan = roff(option.Name);
        EXPECT_TRUE(man.find(".B " + inMan + "\n") != std::string::npos ||
                    man.find(".BI " + inMan + " ") != std::string::npos)
            << "man page, OPTIONS: " << option.Name;
        EXPECT_NE(synopsis.find(inMan), std::string::npos) << "man page, SYNOPSIS: " << option.Name;
    }
    // Every option the man page describes is one the program takes.
    const size_t from = man.find(".SH OPTIONS"), to = man.find(".SH", from + 1);
    ASSERT_NE(from, std::string::npos);
    const std::string options = man.substr(from, to - from);
    const std::regex described(R"(\n\.BI? \\-\\-([a-z\\-]+))");
    for (auto it = std::sregex_iterator(options.begin(), options.end(), described);
         it != std::sregex_iterator(); ++it) {
        std::string name = "--" + std::regex_replace((*it)[1].str(), std::regex(R"(\\-)"), "-");
        EXPECT_EQ(names.count(name), 1u) << "the man page describes " << name;
    }
}

} // namespace
