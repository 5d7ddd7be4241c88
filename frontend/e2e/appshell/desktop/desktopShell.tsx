// Desktop test page: the real interface, plus a reporter that hands the current address, the
// page text and the field values to the test outside through "save_download" whenever they change.
// The test link "belura://e2e-sign-in" makes it sign in through the sign-in screen's form.
import { createRoot } from "react-dom/client";
import { App } from "../../../ui/App";
import "../../../ui/fonts";
import { replaceRoute } from "../../../ui/app/routing";
import { invoke, listen } from "../../../ui/shell";

const email = import.meta.env.VITE_E2E_EMAIL as string | undefined;
const password = import.meta.env.VITE_E2E_PASSWORD as string | undefined;

function snapshot(): string {
  const fields = Array.from(document.querySelectorAll("input")).map((input) => [input.getAttribute("aria-label"), input.value]);
  return JSON.stringify({
    path: window.location.pathname,
    search: window.location.search,
    fields,
    text: document.body.innerText.slice(0, 1500),
  });
}

let last = "";
setInterval(() => {
  const next = snapshot();
  if (next === last) return;
  last = next;
  void invoke("save_download", { fileName: "appshell-state.txt", contents: next });
}, 400);

function typeInto(label: string, value: string): boolean {
  const input = document.querySelector<HTMLInputElement>(`input[aria-label="${label}"]`);
  if (!input) return false;
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")?.set;
  setter?.call(input, value);
  input.dispatchEvent(new Event("input", { bubbles: true }));
  return true;
}

function signInThroughForm(): void {
  replaceRoute("/(auth)/login");
  const attempt = setInterval(() => {
    if (!typeInto("E-Mail", email ?? "") || !typeInto("Passwort", password ?? "")) return;
    clearInterval(attempt);
    setTimeout(() => {
      const button = Array.from(document.querySelectorAll("button")).find((b) => b.textContent === "Anmelden");
      button?.click();
    }, 200);
  }, 200);
}

void listen<string[]>("deep-link://new-url", (event) => {
  if (event.payload[0] === "belura://e2e-sign-in") signInThroughForm();
});

const container = document.getElementById("root");
if (container) createRoot(container).render(<App />);
