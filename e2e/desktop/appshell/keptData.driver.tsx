// Desktop driver of keptData.desktop.sh: the real interface as scripts/run starts it. With the
// parameter "setUp", it signs in through the sign-in form and picks "Dunkel" in the settings, as a
// user would; on every start it reports the address, the theme pick and the page's text to the test
// outside, whenever they change.
import { replaceRoute } from "../../../frontend/ui/app/routing";
import { useThemeStore } from "../../../frontend/ui/theme";
import { renderApp } from "../driveApp";
import { reportToTest, testParam } from "../params";

interface Snapshot {
  path: string;
  theme: string;
  text: string;
  setUp: string;
}

let setUpState = "none";

function snapshot(): Snapshot {
  return {
    path: window.location.pathname,
    theme: useThemeStore.getState().mode,
    text: document.body.innerText.slice(0, 400),
    setUp: setUpState,
  };
}

function typeInto(label: string, value: string): boolean {
  const input = document.querySelector<HTMLInputElement>(`input[aria-label="${label}"]`);
  if (!input) return false;
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")?.set?.call(input, value);
  input.dispatchEvent(new Event("input", { bubbles: true }));
  return true;
}

function button(label: string): HTMLButtonElement | undefined {
  return Array.from(document.querySelectorAll("button")).find((b) => b.textContent?.trim() === label);
}

// Waits (polling) until `step` returns true; the test's own time limit ends a stuck step.
function until(step: () => boolean): Promise<void> {
  return new Promise((resolve) => {
    const timer = setInterval(() => {
      if (!step()) return;
      clearInterval(timer);
      resolve();
    }, 200);
  });
}

async function signInAndPickDark(email: string, password: string): Promise<void> {
  setUpState = "signing-in";
  await until(() => typeInto("E-Mail", email) && typeInto("Passwort", password));
  await until(() => {
    const submit = button("Anmelden");
    if (!submit || submit.disabled) return false;
    submit.click();
    return true;
  });
  await until(() => window.location.pathname.startsWith("/home"));
  setUpState = "picking-theme";
  // The admission gate may still move the freshly signed-in window home; go again until it stays.
  await until(() => {
    if (!window.location.pathname.startsWith("/mehr/einstellungen")) {
      replaceRoute("/(app)/(tabs)/mehr/einstellungen");
      return false;
    }
    button("Dunkel")?.click();
    return useThemeStore.getState().mode === "dark";
  });
  setUpState = "done";
}

export default function run() {
  let last = "";
  setInterval(() => {
    const next = JSON.stringify(snapshot());
    if (next === last) return;
    last = next;
    void reportToTest("keptdata-state.txt", JSON.parse(next));
  }, 400);

  renderApp();
  if (testParam("setUp")) void signInAndPickDark(testParam("email"), testParam("password"));
}
