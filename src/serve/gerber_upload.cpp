// The playground's conversion of an opened Gerber or drill file.
#include "serve/gerber_upload.h"

#include "gerber/converter.h"
#include "serve/json.h"

namespace doz::serve {

std::string gerber_json(std::string_view name, std::string_view bytes) {
  // Only the file's last path part names it in messages.
  if (const auto slash = name.find_last_of("/\\"); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  const std::string shown = name.empty() ? std::string("board.gbr") : std::string(name.substr(0, 100));
  std::string script;
  gerber::LineCanvas canvas([&](std::string_view line) {
    script.append(line);
    script.push_back('\n');
  });
  const std::vector<gerber::InputFile> files{{shown, [&](const std::function<void(std::string_view)>& sink) {
                                                sink(bytes);
                                                return std::string();
                                              }}};
  const gerber::Conversion c = gerber::convert(files, {}, canvas);
  JsonWriter w;
  w.begin_object().key("ok").value(c.status == 0);
  w.key("script").value(c.status == 0 ? std::string_view(script) : std::string_view());
  w.key("warnings").begin_array();
  for (const auto& line : c.warnings) w.value(line);
  w.end_array();
  w.key("message").value(c.message);
  w.end_object();
  return w.text();
}

}  // namespace doz::serve
