// Desktop driver of darkStart.desktop.sh: the real interface. With the parameter "theme" it first
// keeps that pick as the settings screen does; every start reports the page's background once the
// theme has set it.
import { createRoot } from "react-dom/client";
import { App } from "../../../ui/App";
import "../../../ui/fonts";
import { THEME_STORAGE_KEY } from "../../../ui/theme";
import { reportToTest, testParam } from "../../desktop/params";

export default function run() {
  const theme = testParam("theme");
  if (theme) localStorage.setItem(THEME_STORAGE_KEY, JSON.stringify({ state: { mode: theme }, version: 0 }));
  const container = document.getElementById("root");
  if (container) createRoot(container).render(<App />);
  const timer = setInterval(() => {
    if (!document.body.style.backgroundColor) return;
    clearInterval(timer);
    void reportToTest("darkstart-state.txt", { background: getComputedStyle(document.body).backgroundColor });
  }, 100);
}
