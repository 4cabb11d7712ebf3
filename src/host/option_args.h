// One walk over a command's arguments as every command of the `doz` program reads them:
// an option is "--name value" or "--name=value", anything else is taken as it stands.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace doz::host {

class OptionArgs {
 public:
  explicit OptionArgs(const std::vector<std::string>& args) : args_(args) {}

  // Steps to the next argument; false past the last. Its name is the argument, cut
  // before the '=' of a "--name=value".
  bool next() {
    if (++at_ >= args_.size()) return false;
    name_ = args_[at_];
    joined_.reset();
    if (name_.size() > 2 && name_.compare(0, 2, "--") == 0)
      if (const auto eq = name_.find('='); eq != std::string::npos) {
        joined_ = name_.substr(eq + 1);
        name_.resize(eq);
      }
    return true;
  }

  const std::string& name() const { return name_; }
  // The argument as given, '=' and all.
  const std::string& argument() const { return args_[at_]; }

  // The option's value: what followed its '=', else the next argument, which is then
  // used up; false where there is none.
  bool value(std::string& out) {
    if (joined_) {
      out = *joined_;
      joined_.reset();
      return true;
    }
    return word(out);
  }
  // The next argument whatever an '=' held (an option of several values).
  bool word(std::string& out) {
    if (at_ + 1 >= args_.size()) return false;
    out = args_[++at_];
    return true;
  }
  // An '=' value that no value() took: an error for an option that takes none.
  bool value_left() const { return joined_.has_value(); }

 private:
  const std::vector<std::string>& args_;
  std::size_t at_ = static_cast<std::size_t>(-1);
  std::string name_;
  std::optional<std::string> joined_;
};

}  // namespace doz::host
