// Desktop screenshot driver (not a test): signs ben in (Vertrieb Nord only) and tells the script
// outside when the home screen shows its briefing; then keys switch the scheme (l, d) and the
// screen: e the inbox with the mail suggestions, k the conversations, u the demo conversation with
// a draft. Used by screenshots.sh.
import { pushRoute } from "../../../frontend/ui/app/routing";
import { useThemeStore } from "../../../frontend/ui/theme";
import { driveApp } from "../driveApp";
import { signIn, until } from "../interact";
import { testParam } from "../params";

const CONVERSATION = "Anfrage Bandenwerbung Saison 2027";

function openConversation() {
  pushRoute("/(app)/(tabs)/mehr/kommunikation");
  // The row appears once the list has loaded; the conversation opens from it as a click would.
  const started = Date.now();
  const timer = window.setInterval(() => {
    const row = document.querySelector<HTMLElement>(`a[aria-label^="${CONVERSATION}"]`);
    if (row || Date.now() - started > 20_000) {
      window.clearInterval(timer);
      row?.click();
    }
  }, 100);
}

async function prepare() {
  await signIn(testParam("email"), testParam("password"));
  // The landing screen, filled, before the script's first key: not the route with a spinner on it.
  await until("the home screen's briefing", () => document.querySelector('[role=list][aria-label="Tagesbriefing"]'), 40_000);
  window.addEventListener("keydown", (event) => {
    if (event.key === "l") useThemeStore.getState().setMode("light");
    else if (event.key === "d") useThemeStore.getState().setMode("dark");
    else if (event.key === "e") pushRoute("/(app)/(tabs)/mehr/eingang");
    else if (event.key === "k") pushRoute("/(app)/(tabs)/mehr/kommunikation");
    else if (event.key === "u") openConversation();
  });
}

export default function run() {
  driveApp("email-shots-ready.txt", prepare);
}
