// The playground's conversion of an opened Gerber or drill file.
#include "serve/gerber_upload.h"

#include "gerber/converter.h"
#include "serve/json.h"

namespace doz::serve {

std::string gerber_json(std::string_view name, std::string_view bytes) {
  // Only the file's last path part names it in messages.
  if (const auto slash = name.find_last_of("/\\"); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  // A name that is empty or ends in a slash becomes board.gbr; a longer one is cut at 100 bytes.
  const std::string shown = name.empty() ? std::string("board.gbr") : std::string(name.substr(0, 100));
  std::string script;
  // The canvas holds a reference to `script`, so `script` has to outlive it.
  gerber::LineCanvas canvas([&](std::string_view line) {
    script.append(line);
    script.push_back('\n');
  });
  // The upload is already in memory, so the reader passes it on in one piece.
  const std::vector<gerber::InputFile> files{{shown, [&](const std::function<void(std::string_view)>& sink) {
                                                sink(bytes);
                                                return std::string();
                                              }}};
  const gerber::Conversion c = gerber::convert(files, {}, canvas);
  Json answer;
  answer["ok"] = c.status == 0;
  // Lines gathered before a failure are dropped; the warnings and message are sent either way.
  answer["script"] = c.status == 0 ? script : std::string();
  answer["warnings"] = Json::array();
  for (const auto& line : c.warnings) answer["warnings"].push_back(line);
  answer["message"] = c.message;
  return json_text(answer);
}

}  // namespace doz::serve
