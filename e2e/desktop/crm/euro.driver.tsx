// Desktop driver: formats the page's euro samples in this web view and reports the ones that come
// out differently (none, when every character agrees) to euro.desktop.sh.
import { formatEuro } from "../../../frontend/ui/money";
import { euroMismatches } from "../../../frontend/ui/money/euroSamples";
import { reportToTest } from "../params";

export default async function run() {
  await reportToTest("crm-euro.txt", { euroMismatches: euroMismatches(formatEuro) });
}
