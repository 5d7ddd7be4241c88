// The create menu's entry "Termin" (found by this file's name; its code loads when chosen).
export { CreateEventFlow as default } from "./CreateEventFlow";
