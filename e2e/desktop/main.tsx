// The desktop test page: one build carries every feature's driver (e2e/desktop/<feature>/*.driver.tsx),
// and the test host names the one to run in the parameter "driver" (its path below e2e/desktop/). The page is
// one script, so every driver module is loaded; a driver does nothing until its `run` is called.
import { reportToTest, testParam } from "./params";

interface Driver {
  default: () => void | Promise<void>;
}

const drivers = import.meta.glob<Driver>("./*/*.driver.tsx", { eager: true });

const name = testParam("driver");
const driver = drivers[`./${name}`];
if (driver) {
  Promise.resolve()
    .then(() => driver.default())
    .catch((error: unknown) => {
      void reportToTest("desktop-page-error.txt", { driver: name, error: String(error) });
    });
} else {
  const known = Object.keys(drivers).map((key) => key.slice(2));
  document.body.textContent = `Unknown driver "${name}"`;
  void reportToTest("desktop-page-error.txt", { driver: name, error: "unknown driver", known });
}
