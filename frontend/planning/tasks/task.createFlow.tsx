// The create menu's entry "Aufgabe" (found by this file's name; its code loads when chosen).
export { CreateTaskFlow as default } from "./CreateTaskFlow";
