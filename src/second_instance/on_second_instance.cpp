/*
 * The window is revealed whatever the link step did, so a second start without a link still brings
 * it back.
 */
#include "rivo/second_instance/on_second_instance.h"

#include "rivo/plugins/deep_link/deep_link_plugin.h"

namespace rivo {

void on_second_instance(shell::AppHandle& app, const std::vector<std::string>& args,
                        const std::string& cwd) {
  (void)cwd;
  plugins::deep_link::forwardToDeepLinkPlugin(app, args);
  app.revealMainWindow();
}

}  // namespace rivo
