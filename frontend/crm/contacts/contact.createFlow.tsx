// The create menu's entry "Kontakt" (found by this file's name; its code loads when chosen).
export { CreateContactFlow as default } from "./CreateContactFlow";
