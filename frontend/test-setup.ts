import "@testing-library/jest-dom/vitest";
import { configure } from "@testing-library/dom";

// `findBy…` and `waitFor` end as soon as their condition holds; the bound only matters on a busy
// machine, where a lazily loaded screen can take longer than the default second to appear.
configure({ asyncUtilTimeout: 4000 });
