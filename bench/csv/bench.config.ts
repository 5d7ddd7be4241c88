// The CSV import benchmark (run.sh): the page server and a private stand-in; imports take long.
import { pageBenchConfig } from "../lib/pageBenchConfig";

export default pageBenchConfig(__dirname, { testTimeout: 1_800_000 });
