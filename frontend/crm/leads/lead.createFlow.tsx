// The create menu's entry "Lead" (found by this file's name; its code loads when chosen).
export { CreateLeadFlow as default } from "./CreateLeadFlow";
