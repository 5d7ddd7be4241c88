// Tasks: data functions, queries, vocabulary and screens.
export * from "./types";
export * from "./vocabulary";
export * from "./taskApi";
export * from "./taskQueries";
export { translateTaskError } from "./taskErrors";
export { CreateTaskFlow, type CreateTaskFlowProps } from "./CreateTaskFlow";
export { TaskCheckbox } from "./TaskCheckbox";
export { TaskEditSheet } from "./TaskEditSheet";
export { TaskListScreen } from "./TaskListScreen";
export { TaskDetailScreen } from "./TaskDetailScreen";
