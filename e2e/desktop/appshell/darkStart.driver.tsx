// Desktop driver of darkStart.desktop.sh: the real interface. With the parameter "theme" it first
// picks that theme as the settings screen does (the pick is kept in local storage); every start reports the page's background once the
// theme has set it.
import { useThemeStore, type ThemeMode } from "../../../frontend/ui/theme";
import { renderApp } from "../driveApp";
import { reportToTest, testParam } from "../params";

export default function run() {
  const theme = testParam("theme");
  if (theme) useThemeStore.getState().setMode(theme as ThemeMode);
  renderApp();
  const timer = setInterval(() => {
    if (!document.body.style.backgroundColor) return;
    clearInterval(timer);
    void reportToTest("darkstart-state.txt", { background: getComputedStyle(document.body).backgroundColor });
  }, 100);
}
