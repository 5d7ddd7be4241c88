import type { Rule } from "eslint";

declare const featureBoundaries: Rule.RuleModule;
export default featureBoundaries;
export function featureOf(frontend: string, file: string): string | null;
