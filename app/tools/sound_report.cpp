// Writes the waveform statistics of every synthesised sound to a file (or standard output), and
// exits 1 when any clip is silent or clipped.
#include "devtools/sound_report.h"

#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const std::string report = game::SoundReport();
    if (argc > 1) {
        std::ofstream file(argv[1]);
        if (!file) {
            std::cerr << "cannot write " << argv[1] << "\n";
            return 2;
        }
        file << report;
    } else {
        std::cout << report;
    }
    const bool bad =
        report.find("SILENT") != std::string::npos || report.find("CLIPPED") != std::string::npos;
    return bad ? 1 : 0;
}
