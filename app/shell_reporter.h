// The shell forms' words on the road (apply, --diff, --check): results on
// standard output, failures as "customizer: NAME: reason" and the data file's
// diagnostics as line_diagnostics.h says. Files are named as they were given.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "app/road.h"

class ShellReporter : public RoadReporter {
 public:
  // `diagnostics` takes the data file's diagnostics, `out` the results and
  // `err` the failures and the warnings about the edit file.
  ShellReporter(std::string_view editName, std::string_view dataName, std::ostream& out,
                std::ostream& diagnostics, std::ostream& err)
      : editName_(editName), dataName_(dataName), out_(out), diagnostics_(diagnostics), err_(err) {}

  std::optional<TypedNames> names() override { return TypedNames{editName_, dataName_}; }
  void cannotRead(RoadFile file, const RuntimeError& error) override;
  void editFileRefused(std::uint16_t code) override;
  void dataFileRefused(const LineReader& reader, std::uint16_t code) override;
  void dataFileRead(const LineReader& reader) override;
  void interpreted(const std::vector<SettingLine>& lines,
                   const std::vector<LineResult>& results) override;
  // A warning for each key area that is emptied, saying how many strings go.
  void decided(const Decision& decision) override;
  void cannotKeepCopy(std::string_view suffix, const SystemError& error) override;
  void cannotWriteBack(const SystemError& error) override;
  // "Sf-key: N bytes free" and "Function complete!!" on `out`, each ended by
  // "\n" (the platform's line end on a text stream).
  bool complete(std::size_t sfKeyFree) override;
  // "customizer: " and the system's text.
  void tooLittleMemory() override;

 protected:
  std::string_view editName() const { return editName_; }
  std::string_view dataName() const { return dataName_; }
  std::ostream& out() const { return out_; }

 private:
  std::string editName_;
  std::string dataName_;
  std::ostream& out_;
  std::ostream& diagnostics_;
  std::ostream& err_;
};
