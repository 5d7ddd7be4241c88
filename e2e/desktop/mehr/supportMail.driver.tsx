// Desktop driver: the application as a user drives it — sign in, open "Mehr", press "Hilfe &
// Support" — and whether the page reported a failure goes to supportMail.desktop.sh, which reads
// the mail address the desktop's mail handler received.
import { pushRoute } from "../../../frontend/ui/app/routing";
import { driveApp } from "../driveApp";
import { click, signIn, starts, until } from "../interact";
import { testParam } from "../params";

const steps: string[] = [];

async function drive(): Promise<Record<string, unknown>> {
  await signIn(testParam("email"), testParam("password"));
  steps.push("signed in");
  // The sign-in's own redirect may still be under way: go again until the screen is there.
  await until("Mehr", () => {
    if (!location.pathname.endsWith("/mehr")) pushRoute("/(app)/(tabs)/mehr");
    return document.body.innerText.includes("Werkzeuge, Team und Einstellungen");
  });
  await click("Hilfe & Support", starts("Hilfe & Support"));
  steps.push("support pressed");
  // A refusal of the host would show as a toast within a moment.
  await new Promise((r) => setTimeout(r, 1500));
  const toasts = document.querySelector("[data-rivo-toasts]")?.textContent ?? "";
  return { ok: true, steps, toasts };
}

export default function run() {
  driveApp("support-mail-desktop.txt", drive, { steps });
}
