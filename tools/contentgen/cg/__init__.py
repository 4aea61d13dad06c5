"""Builders for the generated assets tree."""
