// The three ways the program runs (manual, automatic, in the background) and
// the command line that starts a copy in each: what a restart is given.
#pragma once

namespace wendax {

enum class RunMode { Manual, Automatic, Background };

/// The command line that brings a start up in `mode`: none, "auto" or "ac".
inline const wchar_t* CommandLineOf(RunMode mode) {
  switch (mode) {
    case RunMode::Automatic:
      return L"auto";
    case RunMode::Background:
      return L"ac";
    case RunMode::Manual:
      break;
  }
  return L"";
}

}  // namespace wendax
