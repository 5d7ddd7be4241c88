// The create menu's entry "Notiz" (found by this file's name; its code loads when chosen).
export { CreateNoteFlow as default } from "./CreateNoteFlow";
