import { TaskListScreen } from "../../../../planning/tasks/TaskListScreen";

export default function AufgabenIndexRoute() {
  return <TaskListScreen />;
}
