// Tasks: what other features use of its data functions, queries and vocabulary.
export type { Task } from "./types";
export { priorityLabelOf, priorityToneOf } from "./vocabulary";
export { type CompanyListRow, createTask, fetchCompanies, softDeleteTask } from "./taskApi";
export { taskKeys, useTasks } from "./taskQueries";
