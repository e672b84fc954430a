// SPDX-License-Identifier: MIT
// A temporary file standing in for standard error, and what was written to it.
#pragma once

#include "optimal/solver_tables.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct Messages {
    std::FILE* File = std::tmpfile();
    Messages() = default;
    Messages(const Messages&) = delete;
    Messages& operator=(const Messages&) = delete;
    ~Messages() { std::fclose(File); }

    // The stages of the builds reported, with the placements reached at each.
    struct Step {
        BuildStage Stage;
        uint64_t Reached;
        uint64_t Total;
    };
    std::vector<Step> Steps;

    // A report written to File as slide15-solve writes it off a terminal: each notice,
    // and a line as each build starts; every step is kept in Steps.
    TableReport Report(std::string program) {
        return {[this, program](const std::string& notice) {
                    std::fprintf(File, "%s: %s\n", program.c_str(), notice.c_str());
                },
                [this, program](const TableBuild& build) {
                    Steps.push_back({build.Stage, build.Reached, build.Total});
                    if (build.Stage == BuildStage::Started)
                        std::fprintf(File, "%s: building the table of tiles %s in %s\n",
                                     program.c_str(), build.Tiles.c_str(), build.Folder.c_str());
                }};
    }

    std::string Text() const {
        std::fflush(File);
        std::string text(static_cast<std::size_t>(std::ftell(File)), '\0');
        std::rewind(File);
        text.resize(std::fread(text.data(), 1, text.size(), File));
        std::fseek(File, 0, SEEK_END);
        return text;
    }
};
