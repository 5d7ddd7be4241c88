// Desktop driver: the real interface, plus a reporter that hands the current address, the page
// text, the field values and the open dialog's text to the test outside (shell.desktop.sh)
// whenever they change. The test link "belura://e2e-sign-in" makes it sign in
// through the sign-in screen's form; "belura://e2e-press?label=<text>" presses the button with
// that text.
import { replaceRoute } from "../../../frontend/ui/app/routing";
import { listen } from "../../../frontend/data/hostBridge";
import { renderApp } from "../driveApp";
import { reportToTest, testParam } from "../params";

function snapshot(): string {
  const fields = Array.from(document.querySelectorAll("input")).map((input) => [input.getAttribute("aria-label"), input.value]);
  return JSON.stringify({
    path: window.location.pathname,
    search: window.location.search,
    fields,
    text: document.body.innerText.slice(0, 1500),
    dialog: document.querySelector<HTMLElement>('[role="dialog"]')?.innerText ?? null,
  });
}


function typeInto(label: string, value: string): boolean {
  const input = document.querySelector<HTMLInputElement>(`input[aria-label="${label}"]`);
  if (!input) return false;
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")?.set;
  setter?.call(input, value);
  input.dispatchEvent(new Event("input", { bubbles: true }));
  return true;
}

function pressButton(label: string): void {
  Array.from(document.querySelectorAll("button"))
    .find((b) => b.textContent === label)
    ?.click();
}

function fieldValue(label: string): string | null {
  return document.querySelector<HTMLInputElement>(`input[aria-label="${label}"]`)?.value ?? null;
}

// Types only once the sign-in screen is shown (the invitation screen before it has fields of the same
// names), and presses "Anmelden" only after both values have survived a render.
function signInThroughForm(): void {
  replaceRoute("/(auth)/login");
  const email = testParam("email");
  const password = testParam("password");
  const attempt = setInterval(() => {
    const signInShown = Array.from(document.querySelectorAll("button")).some((b) => b.textContent === "Anmelden");
    if (window.location.pathname !== "/login" || !signInShown || fieldValue("Einladungscode") !== null) return;
    if (fieldValue("E-Mail") === email && fieldValue("Passwort") === password) {
      clearInterval(attempt);
      pressButton("Anmelden");
      return;
    }
    typeInto("E-Mail", email);
    typeInto("Passwort", password);
  }, 200);
}

export default function run() {
  let last = "";
  setInterval(() => {
    const next = snapshot();
    if (next === last) return;
    last = next;
    void reportToTest("appshell-state.txt", JSON.parse(next));
  }, 400);

  void listen<string[]>("deep-link://new-url", (event) => {
    const link = event.payload[0] ?? "";
    if (link === "belura://e2e-sign-in") signInThroughForm();
    if (link.startsWith("belura://e2e-press?")) pressButton(new URL(link).searchParams.get("label") ?? "");
  });

  renderApp();
}
