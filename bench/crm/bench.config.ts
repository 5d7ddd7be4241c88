// The CRM benchmark (run.sh): the page server and a private stand-in, as a browser test has.
import { pageBenchConfig } from "../lib/pageBenchConfig";

export default pageBenchConfig(__dirname);
