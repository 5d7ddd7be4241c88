// The calendar benchmark (run.sh), with the page built as it ships.
import { pageBenchConfig } from "../lib/pageBenchConfig";

export default pageBenchConfig(__dirname, { builtPage: true });
