// Desktop screenshot driver (not a test): signs in, reads the task list and home, makes the server
// unreachable (unreachableServer.ts) and tells the script outside; then the key t tries to create a
// task from the create menu until the form shows the connection text, a and h open the task list
// and home and read them again (the refresh fails, the notice above the page says so), and keys
// switch the scheme (l, d).
// The script's first click into the window must come before the form, whose backdrop it would hit.
// Used by screenshots.sh.
import { createRoot } from "react-dom/client";
import { App } from "../../../frontend/ui/App";
import "../../../frontend/ui/fonts";
import { queryClient } from "../../../frontend/data/queryClient";
import { pushRoute } from "../../../frontend/ui/app/routing";
import { useThemeStore } from "../../../frontend/ui/theme";
import { button, click, dialog, exact, fill, signIn, starts, until } from "../interact";
import { reportToTest, testParam } from "../params";
import { redirectBackendRequests, setServerUnreachable } from "./unreachableServer";

async function prepare() {
  await signIn(testParam("email"), testParam("password"));
  await button("Neu anlegen", starts("Neu anlegen"));
  for (const route of ["/(app)/(tabs)/aufgaben", "/(app)/(tabs)/home"]) {
    pushRoute(route);
    await new Promise((resolve) => setTimeout(resolve, 500));
    await until("every read done", () => queryClient.isFetching() === 0, 60_000);
  }
  setServerUnreachable(true);
  window.addEventListener(
    "keydown",
    (event) => {
      if (!["t", "a", "h", "l", "d"].includes(event.key)) return;
      // Not typed into the form's field.
      event.preventDefault();
      if (event.key === "t") void tryTask();
      else if (event.key === "a" || event.key === "h") void refreshFails(event.key === "a" ? "/(app)/(tabs)/aufgaben" : "/(app)/(tabs)/home");
      else useThemeStore.getState().setMode(event.key === "l" ? "light" : "dark");
    },
    { capture: true },
  );
}

async function refreshFails(route: string) {
  pushRoute(route);
  await new Promise((resolve) => setTimeout(resolve, 500));
  await queryClient.invalidateQueries({ type: "active" });
}

async function tryTask() {
  await click("Neu anlegen", starts("Neu anlegen"));
  await click("Aufgabe entry", starts("Aufgabe"), dialog("Neu anlegen"));
  await fill("Titel", "Angebot nachfassen");
  await click("Aufgabe anlegen", exact("Aufgabe anlegen"), dialog("Aufgabe anlegen"));
  await until("the connection text", () => document.body.innerText.includes("Keine Verbindung zum Server"));
}

export default function run() {
  const container = document.getElementById("root");
  if (!container) return;
  redirectBackendRequests();
  createRoot(container).render(<App />);
  prepare().then(
    () => reportToTest("faults-shots-ready.txt", { ok: true }),
    (error: unknown) => reportToTest("faults-shots-ready.txt", { ok: false, error: String(error) }),
  );
}
