// The create menu's entry "Firma" (found by this file's name; its code loads when chosen).
export { CreateCompanyFlow as default } from "./CreateCompanyFlow";
